// A gallery cell's events as the toolkit delivers them: buttons act on
// release and keys as shortcuts, nothing else is used, and the filter
// swallows every shortcut no widget took. Every input the command table
// binds comes from some toolkit key.
#include "app/commands/command_table.h"
#include "app/ui/cell_input.h"
#include "app/ui/toolkit_input.h"
#include "tests/app/gallery_fixture.h"
#include "tests/scratch_path.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

namespace {

using CellInput = gallery_fixture;

}  // namespace

TEST_F(CellInput, OnlyReleasesShortcutsAndPastesAreUsed)
{
    // The file is the evidence that S was carried out: it must be absent after the refused events
    // and present after the shortcut.
    const std::string save_file = scratch_path("cell-input-datafile");
    std::remove(save_file.c_str());
    build(1, 0, save_file);
    // This widget is not one of the gallery's cells; the input handler acts on the widget it is
    // handed.
    Boton widget(0, 0, 20, 20);
    widget.record = std::make_shared<genome_record>("r*|*[+*]");
    widget.rendered = true;
    keys_window keys;
    cell_input input(*shown, keys);
    // Both inputs name a command, so only the kind of event can be the reason for the 0.
    for (int keysym : {FL_Button + FL_LEFT_MOUSE, int{'s'}}) {
        // The toolkit keeps the current event's key in this static, so setting it stands in for a
        // real event.
        Fl::e_keysym = keysym;
        for (int event : {FL_PUSH, FL_DRAG, FL_ENTER, FL_MOVE, FL_FOCUS, FL_KEYDOWN})
            EXPECT_EQ(input.handle(widget, event), 0) << keysym << " " << event;
    }
    // The converse case: a release is the right kind of event, but this button has no command.
    Fl::e_keysym = FL_Button + FL_MIDDLE_MOUSE;
    EXPECT_EQ(input.handle(widget, FL_RELEASE), 0);
    EXPECT_FALSE(widget.selected);
    EXPECT_TRUE(widget.rendered);
    EXPECT_FALSE(std::filesystem::exists(save_file));

    Fl::e_keysym = 's';
    EXPECT_EQ(input.handle(widget, FL_SHORTCUT), 1);
    EXPECT_TRUE(std::filesystem::exists(save_file));
    std::remove(save_file.c_str());
}

TEST(ToolkitInput, EveryBoundInputHasAToolkitKey)
{
    // Gathers what the translation yields for every code up to 0xffff, so that the table can be
    // checked from its own side.
    std::set<int> reached;
    for (int code = 1; code <= 0xffff; ++code)
        if (const std::optional<int> input = command_input_of(code))
            reached.insert(*input);
    // A 0 is an unused slot in a row. Modifiers are masked off because the codes are translated
    // without them, so a binding with Shift is looked up by its bare input.
    for (const command_row& row : command_rows())
        for (const int input : row.inputs)
            EXPECT_TRUE(input == 0 || reached.contains(input & ~modifier_bits)) << row.keys;
    EXPECT_EQ(command_input_of(FL_Home), std::nullopt);
    EXPECT_EQ(command_input_of(FL_Enter), input_of(named_input::enter));
    EXPECT_EQ(command_input_of(FL_KP + '+'), input_of(named_input::keypad_plus));
}

TEST(ShortcutFilter, SwallowsShortcutsOnly)
{
    // A handler's nonzero result tells the toolkit the event is used up; 0 leaves the other events
    // to it.
    EXPECT_EQ(shortcut_filter(FL_SHORTCUT), 1);
    for (int event : {FL_PUSH, FL_RELEASE, FL_KEYDOWN, FL_PASTE, FL_CLOSE})
        EXPECT_EQ(shortcut_filter(event), 0) << event;
}
