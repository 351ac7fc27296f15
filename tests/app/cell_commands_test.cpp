// The cell commands that need no display: pasting, saving the genome, the
// breeding keys, and the keys and buttons that do nothing.
#include "app/commands/command_input.h"
#include "genome/codec.h"
#include "genome/genome_line.h"
#include "tests/app/gallery_fixture.h"
#include "tests/scratch_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

class CellCommands : public gallery_fixture {
protected:
    void SetUp() override
    {
        std::remove(save_file.c_str());
        build(1, 0, save_file);
        cell(0).record = std::make_shared<genome_record>("r*|*[+*]");
        cell(0).rendered = true;
    }
    void TearDown() override
    {
        gallery_fixture::TearDown();  // no picture may be left for the next test's cell
        std::remove(save_file.c_str());
    }

    int key(int keysym) { return press(keysym, cell(0)) ? 1 : 0; }
    std::string saved() const
    {
        std::ifstream in(save_file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The message the title tells after the last command; empty once its
    // time is over, or when none was told.
    std::string feedback_message() const
    {
        if (!message_timer.armed())
            return "";
        const std::string separator = "  -  ";
        return view.title.substr(view.title.rfind(separator) + separator.size());
    }
    // The message's time is over.
    void end_feedback()
    {
        if (message_timer.armed())
            message_timer.fire();
    }

    const std::string save_file = scratch_path("commands-datafile");
};

}  // namespace

TEST_F(CellCommands, CopyCarriesTheLineOrSaysTheClipboardCannot)
{
    const std::string line = line_for_genome("r*|*[+*]").text;
    ASSERT_EQ(line.size(), 9u);
    for (const std::size_t room : {line.size(), line.size() - 1}) {
        view.clipboard.clear();
        view.clipboard_room = room;
        key('c');
        const bool fits = room == line.size();
        EXPECT_EQ(view.clipboard, fits ? line : "") << room;
        EXPECT_EQ(feedback_message(), fits ? "copied"
                                           : "the clipboard cannot carry this genome: its line is 9 bytes, "
                                             "the clipboard takes 8")
            << room;
        EXPECT_EQ(view.beeps.back(), fits ? beep_tone::plain : beep_tone::error) << room;
    }
}

TEST_F(CellCommands, PasteTakesTheWholeTextNulsIncluded)
{
    using namespace std::string_literals;
    const struct {
        std::string text, genome;
    } cases[] = {
        {"@OA4AMFAN", "r*|*[+*]"},
        {"@\0OA4AMFAN"s, "r*|*[+*]"},  // a NUL inside an encoded genome is dropped, not the end
        {"r*\0|*"s, "r*\0|*"s},        // a raw genome keeps every byte
        {"@", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        cell(0).selected = true;
        const std::string before = cell(0).record->genome;
        shown->paste(cell(0), c.text);
        EXPECT_EQ(cell(0).record->genome, before);  // until the picture is painted
        finish_pictures();
        EXPECT_EQ(cell(0).record->genome, c.genome);
        EXPECT_TRUE(cell(0).rendered && cell(0).record->expansion_released);
        EXPECT_TRUE(cell(0).selected);  // a paste keeps the frame
    }
}

TEST_F(CellCommands, SaveKeysAppendTheGenome)
{
    EXPECT_EQ(key('s'), 1);
    EXPECT_EQ(key('S'), 1);
    EXPECT_EQ(key('i'), 1);  // on a gallery cell, I saves the genome too
    EXPECT_EQ(saved(), "@OA4AMFAN\n@OA4AMFAN\n@OA4AMFAN\n");
    EXPECT_EQ(feedback_message(), "saved to " + save_file + ", line 3");
    ASSERT_FALSE(view.flashes.empty());
    EXPECT_EQ(view.flashes.back(), cell_flash::done);
}

TEST_F(CellCommands, BreedingKeysChangeStrengthPaceAndLocks)
{
    const struct {
        int keysym;
        int edits;
        double cell_interval;
        bool locked;
        const char* told;
    } presses[] = {
        {'=', 4, 0.2, false, ""},
        {'+', 8, 0.2, false, ""},
        {input_of(named_input::keypad_plus), 16, 0.2, false, ""},
        {'-', 8, 0.2, false, ""},
        {input_of(named_input::keypad_minus), 4, 0.2, false, ""},
        {'[', 4, 0.4, false, ""},
        {']', 4, 0.2, false, ""},
        {']', 4, 0.1, false, ""},
        {'l', 4, 0.1, true, "locked"},
        {'L', 4, 0.1, false, "unlocked"},
        {'n', 4, 0.1, false, "N breeds a generation while paused: press P first"},
    };
    for (const auto& press : presses) {
        end_feedback();
        EXPECT_EQ(key(press.keysym), 1) << press.keysym;
        EXPECT_EQ(shown->breeding().edits, press.edits) << press.keysym;
        EXPECT_DOUBLE_EQ(shown->cycle().pace.interval(shown->grid().size()), press.cell_interval) << press.keysym;
        EXPECT_EQ(cell(0).locked, press.locked) << press.keysym;
        EXPECT_EQ(feedback_message(), press.told) << press.keysym;
    }
    zoom.record = std::make_shared<genome_record>("*");
    EXPECT_FALSE(press('l', zoom));  // the zoom is never locked
    EXPECT_FALSE(zoom.locked);
}

TEST_F(CellCommands, OtherKeysAndButtonsDoNothing)
{
    // E exports only from the zoom cell; this is a gallery cell.
    for (int keysym : {int{'e'}, int{'E'}, int{'x'}, int{'z'}, int{'Q'}, input_of(named_input::escape), int{'\r'}, int{' '}, int{'1'}})
        EXPECT_EQ(key(keysym), 0) << keysym;
    EXPECT_EQ(key(input_of(named_input::middle_button)), 0);
    EXPECT_EQ(saved(), "");
    EXPECT_FALSE(cell(0).selected);
    EXPECT_TRUE(cell(0).rendered);
}
