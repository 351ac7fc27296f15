// Pause, undo and browsing, driven below the window like the cycle's tests:
// cells live in a gallery window that is never shown, and finish_pictures()
// installs what the workers painted.
#include "app/application.h"
#include "app/cell_commands.h"
#include "app/cell_pictures.h"
#include "app/cell_undo.h"
#include "app/cycle_pause.h"
#include "app/gallery_cycle.h"
#include "app/gallery_title.h"
#include "app/genome_browser.h"
#include "app/genome_history.h"
#include "lsystem/genome_record.h"
#include "tests/app/gallery_fixture.h"
#include "variation/rnd2.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

class Workbench : public gallery_fixture {
protected:
    void TearDown() override
    {
        gallery_fixture::TearDown();
        std::remove(path.c_str());
    }
    // One replacement step, with its timeout taken back, and its picture.
    static void step()
    {
        replace_next_cell(nullptr);
        Fl::remove_timeout(replace_next_cell);
        finish_pictures();
    }
    static void paste(Boton& cell, std::string genome)
    {
        order_picture({&cell}, std::move(genome), picture_kind::pasted);
        finish_pictures();
    }
    // What the undo key does, without its beep.
    static bool press_undo(Boton& cell)
    {
        std::optional<std::string> genome = take_shown_genome(cell);
        if (genome)
            order_picture({&cell}, std::move(*genome), picture_kind::undone);
        return genome.has_value();
    }
    static bool undo(Boton& cell)
    {
        const bool undone = press_undo(cell);
        finish_pictures();
        return undone;
    }
    static Boton& cell(int i) { return static_cast<Boton&>(*app.windows.gallery->child(i)); }
    static std::string genome(int i) { return cell(i).record->genome; }
    // A file of `count` lines, line(0) to line(count - 1), none a cell's genome.
    std::string write_lines(int count)
    {
        std::ofstream out(path);
        for (int i = 0; i < count; ++i)
            out << line(i) << "\n";
        return path;
    }
    static std::string line(int i) { return "*[-" + std::string(static_cast<std::size_t>(i + 1), '*') + "]"; }

    const std::string path = testing::TempDir() + "browsed-genomes";
};

}  // namespace

TEST(GenomeHistory, NewestFirstWithinDepthAndBudget)
{
    genome_history history;
    for (int i = 0; i < 100; ++i)
        history.remember(std::to_string(i));
    EXPECT_EQ(history.size(), undo_history_depth);
    EXPECT_EQ(history.take_newest(), "99");
    EXPECT_EQ(history.take_newest(), "98");

    history.forget();
    const std::string big(undo_history_bytes / 4, '*');
    for (int i = 0; i < 6; ++i)
        history.remember(big + std::to_string(i));
    EXPECT_EQ(history.size(), 3u);  // four would pass the budget
    EXPECT_EQ(history.take_newest(), big + "5");

    history.remember(std::string(undo_history_bytes + 1, '*'));  // too large to keep
    EXPECT_EQ(history.size(), 0u);
    EXPECT_EQ(history.take_newest(), std::nullopt);
}

TEST_F(Workbench, PausedStepsChangeNoCellAndResumingArmsOneStep)
{
    build(3, 3);
    random_seed(4);
    set_paused(true);
    EXPECT_EQ(gallery_title(), "Florama  -  Click the images you like (paused)");
    const std::vector<std::string> before{genome(0), genome(1), genome(2)};
    replace_next_cell(nullptr);
    EXPECT_TRUE(app.cycle.parked);
    EXPECT_FALSE(Fl::has_timeout(replace_next_cell));
    EXPECT_EQ((std::vector{genome(0), genome(1), genome(2)}), before);
    EXPECT_EQ(app.cycle.replacement_position, 0u);

    set_paused(false);
    EXPECT_EQ(gallery_title(), "Florama  -  Click the images you like");
    EXPECT_FALSE(app.cycle.parked);
    EXPECT_TRUE(Fl::has_timeout(replace_next_cell));
    Fl::remove_timeout(replace_next_cell);
    set_paused(true);
    set_paused(false);  // not parked: no second step is armed
    EXPECT_FALSE(Fl::has_timeout(replace_next_cell));

    replace_next_cell(nullptr);  // its picture is still being painted when P comes
    Fl::remove_timeout(replace_next_cell);
    set_paused(true);
    finish_pictures();
    EXPECT_EQ((std::vector{genome(0), genome(1), genome(2)}), before);
    set_paused(false);
    Fl::remove_timeout(replace_next_cell);

    app.cycle.busy = true;  // the gallery is being filled: P waits
    toggle_pause();
    EXPECT_FALSE(app.cycle.paused);
}

TEST_F(Workbench, UndoWalksBackThroughStepsAndPastes)
{
    build(2, 2);
    random_seed(9);
    Boton& target = *app.windows.cells[0];
    const std::string first = target.record->genome;
    step();  // position 0: target
    const std::string bred = target.record->genome;
    ASSERT_NE(bred, first);
    paste(target, "F|F*+F");
    target.selected = true;
    EXPECT_TRUE(undo(target));
    EXPECT_EQ(target.record->genome, bred);
    EXPECT_FALSE(target.selected);  // a new picture, not the selected one
    EXPECT_TRUE(undo(target));
    EXPECT_EQ(target.record->genome, first);
    EXPECT_FALSE(undo(target));
    EXPECT_EQ(target.record->genome, first);

    // Brought back, it is a picture like any other: a step replaces it and
    // undo brings it back again.
    app.cycle.replacement_position = 0;
    step();
    EXPECT_TRUE(undo(target));
    EXPECT_EQ(target.record->genome, first);

    Boton zoom(0, 0, 20, 20);
    zoom.zoom = true;
    paste(zoom, "*");
    paste(zoom, "**");
    EXPECT_FALSE(undo(zoom));
}

TEST_F(Workbench, UndosPressedBeforeThePicturesComeGoBackInOrder)
{
    build(1, 0);
    for (const char* genome : {"a|aa", "b|bb", "c|cc"})
        paste(cell(0), genome);
    // Four presses before any picture is painted: three go back one each,
    // the fourth finds nothing left; the cell shows where they led.
    EXPECT_TRUE(press_undo(cell(0)));
    EXPECT_EQ(genome(0), "c|cc");  // until the picture comes
    EXPECT_TRUE(press_undo(cell(0)));
    EXPECT_TRUE(press_undo(cell(0)));
    EXPECT_FALSE(press_undo(cell(0)));
    finish_pictures();
    EXPECT_EQ(genome(0), genome_of(0));
    EXPECT_EQ(app.commands.shown_before[&cell(0)].size(), 0u);
}

TEST_F(Workbench, UndoKeysOnAGalleryCell)
{
    build(1, 0);
    paste(cell(0), "**[+*]");
    for (int keysym : {int{'u'}, FL_BackSpace}) {
        paste(cell(0), "F");
        Fl::e_keysym = keysym;
        EXPECT_EQ(handle_cell_event(cell(0), FL_SHORTCUT), 1);
        finish_pictures();
        EXPECT_EQ(genome(0), "**[+*]") << keysym;
    }
}

TEST_F(Workbench, BrowsingShowsPagesInFileOrder)
{
    build(4, 10);
    std::reverse(app.windows.cells.begin(), app.windows.cells.end());  // pages follow the creation order, not this one
    std::error_code why;
    ASSERT_TRUE(start_browsing(write_lines(10), why));
    EXPECT_TRUE(app.cycle.paused);
    const auto shows = [](int from, int to) {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(genome(i), from + i < to ? line(from + i) : "") << i;
    };
    shows(0, 10);
    EXPECT_EQ(gallery_title(), "Florama  -  Click the images you like  -  lines 1\u20134 of 10 (paused)");
    EXPECT_TRUE(app.breeding.pool.empty());

    turn_page(1);
    shows(4, 10);
    turn_page(1);
    shows(8, 10);
    EXPECT_EQ(browse_page_label(), "lines 9\u201310 of 10");
    turn_page(1);  // past the end: nothing
    shows(8, 10);
    turn_page(-1);
    shows(4, 10);
    EXPECT_TRUE(app.breeding.pool.empty());

    Fl::e_keysym = FL_Page_Up;
    EXPECT_EQ(handle_cell_event(cell(2), FL_SHORTCUT), 1);
    shows(0, 10);
    turn_page(-1);  // before the start: nothing
    shows(0, 10);

    set_paused(false);  // breeding starts from what is on screen
    EXPECT_FALSE(app.files.browser.active);
    EXPECT_EQ((std::vector<std::string>(app.breeding.pool.begin(), app.breeding.pool.end())),
              (std::vector{line(0), line(1), line(2), line(3)}));
    EXPECT_EQ(gallery_title(), "Florama  -  Click the images you like");
    Fl::e_keysym = FL_Page_Down;
    EXPECT_EQ(handle_cell_event(cell(2), FL_SHORTCUT), 0);  // no more pages
}

TEST_F(Workbench, BrowsingAFileWithoutGenomesChangesNothing)
{
    build(2, 0);
    std::error_code why;
    std::ofstream(path) << "\n*\n";
    EXPECT_FALSE(start_browsing(path, why));
    EXPECT_FALSE(why);
    EXPECT_FALSE(start_browsing("/nonexistent-directory/genomes", why));
    EXPECT_EQ(why, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(app.files.browser.active || app.cycle.paused);
    EXPECT_EQ(genome(1), genome_of(1));
}
