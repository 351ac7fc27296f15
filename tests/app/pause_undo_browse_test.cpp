// Pause, undo and browsing, driven below the window like the cycle's tests:
// cells are plain rasters, the step timer is fired by hand, and
// finish_pictures() installs what the workers painted.
#include "app/commands/command_input.h"
#include "genome/genome_file.h"
#include "lsystem/genome_record.h"
#include "tests/app/gallery_fixture.h"
#include "tests/scratch_path.h"
#include "variation/rnd2.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

class PauseUndoBrowse : public gallery_fixture {
protected:
    void TearDown() override
    {
        gallery_fixture::TearDown();
        std::remove(path.c_str());
    }
    // One replacement step, with the step it arms taken back, and its picture.
    void step()
    {
        shown->replace_next_cell();
        step_timer.disarm();
        finish_pictures();
    }
    void paste(gallery_cell& target, std::string genome)
    {
        shown->pictures().order({&target}, std::move(genome), picture_kind::pasted);
        finish_pictures();
    }
    // The undo key; false when it found nothing to undo (its error beep).
    bool press_undo(gallery_cell& target)
    {
        const std::size_t beeps = view.beeps.size();
        shown->perform(command::undo, target);
        return view.beeps.size() == beeps;
    }
    bool undo(gallery_cell& target)
    {
        const bool undone = press_undo(target);
        finish_pictures();
        return undone;
    }
    std::string genome(int i) { return cell(i).record->genome; }
    // A file of `count` lines, line(0) to line(count - 1), none a cell's genome.
    std::string write_lines(int count)
    {
        std::ofstream out(path);
        for (int i = 0; i < count; ++i)
            out << line(i) << "\n";
        return path;
    }
    static std::string line(int i) { return "*[-" + std::string(static_cast<std::size_t>(i + 1), '*') + "]"; }
    // Browses the genome file at `file`, as florama --browse does.
    bool start_browsing(const std::string& file, std::error_code& why)
    {
        return shown->browse_genome_lines(read_genome_file(file, &why));
    }
    void turn_page(int pages) { shown->perform(pages > 0 ? command::next_page : command::previous_page, cell(0)); }

    const std::string path = scratch_path("browsed-genomes");
};

}  // namespace

TEST_F(PauseUndoBrowse, PausedStepsChangeNoCellAndResumingArmsOneStep)
{
    build(3, 3);
    random_seed(4);
    shown->set_paused(true);
    EXPECT_EQ(shown->title(), "Florama  -  Click the images you like (paused)");
    const std::vector<std::string> before{genome(0), genome(1), genome(2)};
    step_timer.fire();  // the step armed before the pause comes
    EXPECT_EQ(shown->cycle().state(), cycle_state::paused);
    EXPECT_FALSE(step_timer.armed());
    EXPECT_EQ((std::vector{genome(0), genome(1), genome(2)}), before);
    EXPECT_EQ(shown->grid().replacement_position(), 0u);

    shown->set_paused(false);
    EXPECT_EQ(shown->title(), "Florama  -  Click the images you like");
    EXPECT_EQ(shown->cycle().state(), cycle_state::running);
    EXPECT_TRUE(step_timer.armed());
    step_timer.seconds = -1;  // shows whether a step is armed anew
    shown->set_paused(true);
    shown->set_paused(false);  // the step armed is still to come: no second step is armed
    EXPECT_TRUE(step_timer.armed());
    EXPECT_EQ(step_timer.seconds, -1);

    step_timer.fire();  // its picture is still being painted when P comes
    step_timer.disarm();
    shown->set_paused(true);
    finish_pictures();
    EXPECT_EQ((std::vector{genome(0), genome(1), genome(2)}), before);
    shown->set_paused(false);

    TearDown();
    build(3, 3, "datafile", false);  // the gallery is being filled: P waits
    EXPECT_TRUE(press('p', cell(0)));
    EXPECT_FALSE(shown->cycle().paused());
}

TEST_F(PauseUndoBrowse, UndoWalksBackThroughStepsAndPastes)
{
    build(2, 2);
    random_seed(9);
    gallery_cell& target = cell(0);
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
    while (&shown->grid().at_replacement_position() != &target)
        step();
    step();
    EXPECT_TRUE(undo(target));
    EXPECT_EQ(target.record->genome, first);

    paste(zoom, "*");
    paste(zoom, "**");
    EXPECT_FALSE(undo(zoom));
}

TEST_F(PauseUndoBrowse, UndosPressedBeforeThePicturesComeGoBackInOrder)
{
    build(1, 0);
    for (const char* pasted : {"a|aa", "b|bb", "c|cc"})
        paste(cell(0), pasted);
    // Four presses before any picture is painted: three go back one each,
    // the fourth finds nothing left; the cell shows where they led.
    EXPECT_TRUE(press_undo(cell(0)));
    EXPECT_EQ(genome(0), "c|cc");  // until the picture comes
    EXPECT_TRUE(press_undo(cell(0)));
    EXPECT_TRUE(press_undo(cell(0)));
    EXPECT_FALSE(press_undo(cell(0)));
    finish_pictures();
    EXPECT_EQ(genome(0), genome_of(0));
    EXPECT_EQ(shown->undo().genomes_of(cell(0)).size(), 0u);
}

TEST_F(PauseUndoBrowse, UndoKeysOnAGalleryCell)
{
    build(1, 0);
    paste(cell(0), "**[+*]");
    for (int keysym : {int{'u'}, input_of(named_input::backspace)}) {
        paste(cell(0), "F");
        EXPECT_TRUE(press(keysym, cell(0)));
        finish_pictures();
        EXPECT_EQ(genome(0), "**[+*]") << keysym;
    }
}

TEST_F(PauseUndoBrowse, BrowsingShowsPagesInFileOrder)
{
    build(4, 10);
    // Pages follow the creation order, not the replacement order: one pass
    // shuffles the latter, and its seed of the pool is taken back.
    std::srand(2);
    for (int i = 0; i < 4; ++i)
        step();
    ASSERT_NE(shown->grid().replacement_order(), shown->grid().in_creation_order());
    shown->pool_for_tests().clear();
    std::error_code why;
    ASSERT_TRUE(start_browsing(write_lines(10), why));
    EXPECT_TRUE(shown->cycle().paused());
    const auto shows = [this](int from, int to) {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(genome(i), from + i < to ? line(from + i) : "") << i;
    };
    shows(0, 10);
    EXPECT_EQ(shown->title(), "Florama  -  Click the images you like  -  lines 1\u20134 of 10 (paused)");
    EXPECT_TRUE(shown->pool().empty());

    turn_page(1);
    shows(4, 10);
    turn_page(1);
    shows(8, 10);
    EXPECT_EQ(shown->browser().page_label(shown->grid().size()), "lines 9\u201310 of 10");
    turn_page(1);  // past the end: nothing
    shows(8, 10);
    turn_page(-1);
    shows(4, 10);
    EXPECT_TRUE(shown->pool().empty());

    EXPECT_TRUE(press(input_of(named_input::page_up), cell(2)));
    shows(0, 10);
    turn_page(-1);  // before the start: nothing
    shows(0, 10);

    shown->set_paused(false);  // breeding starts from what is on screen
    EXPECT_FALSE(shown->browser().active());
    const std::vector<std::string_view> pool = shown->pool().texts();
    EXPECT_EQ((std::vector<std::string>(pool.begin(), pool.end())),
              (std::vector{line(0), line(1), line(2), line(3)}));
    EXPECT_EQ(shown->title(), "Florama  -  Click the images you like");
    EXPECT_FALSE(press(input_of(named_input::page_down), cell(2)));  // no more pages
}

TEST_F(PauseUndoBrowse, BrowsingAFileWithoutGenomesChangesNothing)
{
    build(2, 0);
    std::error_code why;
    std::ofstream(path) << "\n*\n";
    EXPECT_FALSE(start_browsing(path, why));
    EXPECT_FALSE(why);
    EXPECT_FALSE(start_browsing("/nonexistent-directory/genomes", why));
    EXPECT_EQ(why, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(shown->browser().active() || shown->cycle().paused());
    EXPECT_EQ(genome(1), genome_of(1));
}
