// The genome editor below the window: what opening, changing, applying and
// cancelling do to the cell, the zoom and the status line.
#include "app/commands/command_input.h"
#include "app/model/genome_editing.h"
#include "tests/app/gallery_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class Editor : public gallery_fixture {
protected:
    // Runs what the preview posts until the status line says something new.
    std::string next_status()
    {
        // The old message is cleared first, or it would be taken for the answer to the latest
        // change. If the preview stays silent for 20 seconds the result is an empty string, which
        // fails the caller's comparison instead of hanging the test.
        view.editor_status.clear();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (view.editor_status.empty() && std::chrono::steady_clock::now() < deadline) {
            run_posted();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return view.editor_status;
    }
};

}  // namespace

TEST(GenomeEditing, RulesOneALineComeBackByteForByte)
{
    // The samples include an empty genome, empty rules at both ends and bytes that are not valid
    // UTF-8: the text form must carry them all through unchanged.
    for (const std::string genome : {"", "*", "r*|*[+*]", "||a|", "\x80\xff|\t *"}) {
        EXPECT_EQ(genome_of_lines(genome_as_lines(genome)), genome);
        EXPECT_EQ(why_not_editable(genome), "");
    }
    // The closing | becomes a closing line feed; dropping it would lose the empty last rule on the
    // way back.
    EXPECT_EQ(genome_as_lines("a*|*[+*]|"), "a*\n*[+*]\n");
    // A line feed inside a genome would come back as a rule separator, so it is refused, as are a
    // zero byte and one byte over the limit. The length 3 is given because the string would
    // otherwise end at the zero byte.
    for (const std::string& genome : {std::string("*\n*"), std::string("*\0*", 3), std::string(editor_text_limit + 1, '*')})
        EXPECT_NE(why_not_editable(genome), "") << genome.size();
}

TEST_F(Editor, ChangesShowInTheZoomAndApplyingIsAnEditUndoTakesBack)
{
    build(4, 3, "datafile", false);
    EXPECT_TRUE(press(input_of(named_input::enter), cell(1)));
    ASSERT_EQ(view.editor_text, genome_of(1));
    EXPECT_TRUE(view.zoom_shown);
    EXPECT_EQ(next_status(), "1 rule  -  10 generations, stopped by the 3000 \"*\" limit  -  3072 strokes");

    struct change {
        std::string text;
        std::string status;
    };
    // Each text makes the preview end for a different reason: the most generations, the limit on
    // "*", the byte limit, the expansion cap, and nothing left to expand.
    for (const change& c : {change{"**\n*", "1 rule  -  12 generations (the most)  -  3 strokes"},
                            change{"*\n***", "1 rule  -  10 generations, stopped by the 3000 \"*\" limit  -  4096 strokes"},
                            change{"%%%%%%%%%%\n**", "2 rules  -  4 generations, stopped by the 50000-byte limit  -  2 strokes"},
                            change{"**\n" + std::string(60000, '%'), "2 rules  -  1 generation, cut at the expansion cap"},
                            change{"", "0 rules  -  0 generations, then nothing was left  -  draws nothing, so the "
                                       "picture is blank"}}) {
        shown->edit_changed(c.text);
        // Only the beginning is compared, so a status may carry more text after the part given
        // here.
        EXPECT_EQ(next_status().substr(0, c.status.size()), c.status) << c.text;
        // The zoom follows the text at every change, while cell 1 is left alone until the edit is
        // applied.
        EXPECT_EQ(zoom.record->genome, genome_of_lines(c.text));
    }
    // The blank picture: background alone.
    const raster_canvas& blank = zoom.raster();
    // The zoom is 40 x 40 with three bytes to a pixel, and white is 255 in each of them.
    EXPECT_TRUE(std::all_of(blank.pixels(), blank.pixels() + 40 * 40 * 3, [](std::uint8_t v) { return v == 255; }));

    // Refused when too long: nothing applied, the editor stays.
    EXPECT_FALSE(shown->apply_edit(std::string(editor_text_limit + 1, '*')));
    EXPECT_EQ(view.beeps.back(), beep_tone::error);
    EXPECT_TRUE(view.editor_text);

    // Applying closes the editor and turns the line feed into |. Cell and zoom both get the new
    // genome once the pictures are finished.
    EXPECT_TRUE(shown->apply_edit("*[-*]\n**"));
    EXPECT_FALSE(view.editor_text);
    finish_pictures();
    EXPECT_EQ(cell(1).record->genome, "*[-*]|**");
    EXPECT_EQ(zoom.record->genome, "*[-*]|**");
    // One undo goes straight back to the genome from before the edit: the texts previewed in
    // between were never steps in the cell's history.
    EXPECT_TRUE(press('u', cell(1)));
    finish_pictures();
    EXPECT_EQ(cell(1).record->genome, genome_of(1));
}

TEST_F(Editor, CancellingChangesNoCellAndTheZoomShowsTheOriginal)
{
    build(4, 3, "datafile", false);
    EXPECT_TRUE(press(input_of(named_input::keypad_enter), cell(2)));
    // The status from opening is awaited first, so that the one awaited after the change belongs
    // to the change.
    next_status();
    shown->edit_changed("**\n*");
    next_status();
    // The zoom was showing the changed text; cancelling has to bring the cell's own genome back
    // there, and that picture too must be finished before it is checked.
    shown->cancel_edit();
    EXPECT_FALSE(view.editor_text);
    finish_pictures();
    EXPECT_EQ(cell(2).record->genome, genome_of(2));
    EXPECT_EQ(zoom.record->genome, genome_of(2));

    // Over the zoom, the editor edits the cell the zoom came from.
    EXPECT_TRUE(press(input_of(named_input::enter), zoom));
    EXPECT_EQ(view.editor_text, genome_of(2));
    shown->apply_edit("*");
    finish_pictures();
    EXPECT_EQ(cell(2).record->genome, "*");
}

TEST_F(Editor, AGenomeItCannotShowIsToldWithABeep)
{
    build(2, 3, "datafile", false);
    // The genome is put into the cell directly because it holds a line feed, which the editor's
    // text could not tell from the end of a rule.
    cell(0).record = std::make_shared<genome_record>(std::string("*\n*"));
    // The key counts as handled even though the editor stays shut; the beep and the title tell
    // why.
    EXPECT_TRUE(press(input_of(named_input::enter), cell(0)));
    EXPECT_FALSE(view.editor_text);
    EXPECT_EQ(view.beeps.back(), beep_tone::error);
    EXPECT_NE(view.title.find("line feed"), std::string::npos);
}
