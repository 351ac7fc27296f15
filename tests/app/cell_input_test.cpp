// A gallery cell's events as the toolkit delivers them: buttons act on
// release and keys as shortcuts, nothing else is used, and the filter
// swallows every shortcut no widget took.
#include "app/ui/cell_input.h"
#include "tests/app/gallery_fixture.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using CellInput = gallery_fixture;

}  // namespace

TEST_F(CellInput, OnlyReleasesShortcutsAndPastesAreUsed)
{
    const std::string save_file = testing::TempDir() + "cell-input-datafile";
    std::remove(save_file.c_str());
    build(1, 0, save_file);
    Boton widget(0, 0, 20, 20);
    widget.record = std::make_shared<genome_record>("r*|*[+*]");
    widget.rendered = true;
    keys_window keys;
    cell_input input(*shown, keys);
    for (int keysym : {FL_Button + FL_LEFT_MOUSE, int{'s'}}) {
        Fl::e_keysym = keysym;
        for (int event : {FL_PUSH, FL_DRAG, FL_ENTER, FL_MOVE, FL_FOCUS, FL_KEYDOWN})
            EXPECT_EQ(input.handle(widget, event), 0) << keysym << " " << event;
    }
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

TEST(ShortcutFilter, SwallowsShortcutsOnly)
{
    EXPECT_EQ(shortcut_filter(FL_SHORTCUT), 1);
    for (int event : {FL_PUSH, FL_RELEASE, FL_KEYDOWN, FL_PASTE, FL_CLOSE})
        EXPECT_EQ(shortcut_filter(event), 0) << event;
}
