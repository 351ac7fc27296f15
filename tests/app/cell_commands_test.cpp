// The cell commands that need no display: pasting, saving the genome, the
// keys and buttons that do nothing, and the shortcut filter.
#include "app/application.h"
#include "app/cell_commands.h"
#include "app/cell_pictures.h"
#include "app/command_feedback.h"
#include "genome/codec.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

class CellCommands : public testing::Test {
protected:
    void SetUp() override
    {
        start_cell_pictures(2, nullptr);
        app = application{};
        app.files.save_file_name = testing::TempDir() + "commands-datafile";
        std::remove(app.files.save_file_name.c_str());
        cell.record = std::make_unique<genome_record>("r*|*[+*]");
        cell.rendered = true;
    }
    void TearDown() override
    {
        finish_pictures();  // none may be left for the next test's cell
        std::remove(app.files.save_file_name.c_str());
        app = application{};
    }

    int key(int keysym)
    {
        Fl::e_keysym = keysym;
        return handle_cell_event(cell, FL_SHORTCUT);
    }
    int paste(std::string text)
    {
        Fl::e_text = text.data();
        Fl::e_length = static_cast<int>(text.size());
        const int used = handle_cell_event(cell, FL_PASTE);
        Fl::e_text = nullptr;
        Fl::e_length = 0;
        return used;
    }
    std::string saved() const
    {
        std::ifstream in(app.files.save_file_name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    Boton cell{0, 0, 20, 20};
};

}  // namespace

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
        cell.selected = true;
        const std::string before = cell.record->genome;
        EXPECT_EQ(paste(c.text), 1);
        EXPECT_EQ(cell.record->genome, before);  // until the picture is painted
        finish_pictures();
        EXPECT_EQ(cell.record->genome, c.genome);
        EXPECT_TRUE(cell.rendered && cell.record->expansion_released);
        EXPECT_TRUE(cell.selected);  // a paste keeps the frame
    }
}

TEST_F(CellCommands, SaveKeysAppendTheGenome)
{
    EXPECT_EQ(key('s'), 1);
    EXPECT_EQ(key('S'), 1);
    EXPECT_EQ(key('i'), 1);  // on a gallery cell, I saves the genome too
    EXPECT_EQ(saved(), "@OA4AMFAN\n@OA4AMFAN\n@OA4AMFAN\n");
    EXPECT_EQ(feedback_message(), "saved to " + app.files.save_file_name + ", line 3");
    EXPECT_EQ(cell.flash, cell_flash::done);
}

TEST_F(CellCommands, BreedingKeysChangeStrengthPaceAndLocks)
{
    app.windows.cells = {&cell};
    const struct {
        int keysym;
        int edits;
        double cell_interval;
        bool locked;
        const char* told;
    } presses[] = {
        {'=', 4, 0.2, false, ""},
        {'+', 8, 0.2, false, ""},
        {FL_KP + '+', 16, 0.2, false, ""},
        {'-', 8, 0.2, false, ""},
        {FL_KP + '-', 4, 0.2, false, ""},
        {'[', 4, 0.4, false, ""},
        {']', 4, 0.2, false, ""},
        {']', 4, 0.1, false, ""},
        {'l', 4, 0.1, true, "locked"},
        {'L', 4, 0.1, false, "unlocked"},
        {'n', 4, 0.1, false, "N breeds a generation while paused: press P first"},
    };
    for (const auto& press : presses) {
        app.commands.feedback.clear();
        EXPECT_EQ(key(press.keysym), 1) << press.keysym;
        EXPECT_EQ(app.breeding.edits, press.edits) << press.keysym;
        EXPECT_DOUBLE_EQ(app.cycle.cell_interval, press.cell_interval) << press.keysym;
        EXPECT_EQ(cell.locked, press.locked) << press.keysym;
        EXPECT_EQ(feedback_message(), press.told) << press.keysym;
    }
    Boton zoom(0, 0, 20, 20);
    zoom.zoom = true;
    Fl::e_keysym = 'l';
    EXPECT_EQ(handle_cell_event(zoom, FL_SHORTCUT), 0);  // the zoom is never locked
    EXPECT_FALSE(zoom.locked);
}

TEST_F(CellCommands, OtherKeysAndButtonsDoNothing)
{
    // E exports only from the zoom cell; this is a gallery cell.
    for (int keysym : {int{'e'}, int{'E'}, int{'x'}, int{'z'}, int{'Q'}, FL_Escape, FL_Enter, int{' '}, int{'1'}})
        EXPECT_EQ(key(keysym), 0) << keysym;
    Fl::e_keysym = FL_Button + FL_MIDDLE_MOUSE;
    EXPECT_EQ(handle_cell_event(cell, FL_RELEASE), 0);
    for (int event : {FL_PUSH, FL_DRAG, FL_ENTER, FL_MOVE, FL_FOCUS, FL_KEYDOWN})
        EXPECT_EQ(handle_cell_event(cell, event), 0) << event;
    EXPECT_EQ(saved(), "");
    EXPECT_FALSE(cell.selected);
    EXPECT_TRUE(cell.rendered);
}

TEST(ShortcutFilter, SwallowsShortcutsOnly)
{
    EXPECT_EQ(shortcut_filter(FL_SHORTCUT), 1);
    for (int event : {FL_PUSH, FL_RELEASE, FL_KEYDOWN, FL_PASTE, FL_CLOSE})
        EXPECT_EQ(shortcut_filter(event), 0) << event;
}
