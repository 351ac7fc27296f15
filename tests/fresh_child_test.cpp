// Breeding again a child that would waste its cell: what counts as wasted,
// and the bound on how often.
#include "raster/fresh_child.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FreshChild, WastedChildrenAreBredAgainUpToTheBound)
{
    const std::string line = "*|**", tree = "*[+*][-*]|*[+*][-*]";
    struct case_ {
        const char* what;
        std::vector<std::string> bred;  // what each attempt breeds, the last repeated
        std::uint64_t parent_strokes;
        bool shown_line;  // the line's picture is on screen
        int attempts;
        child_waste waste;
        std::string kept;
    };
    const case_ cases[] = {
        {"a fresh child is kept at once", {tree}, 30, true, 1, child_waste::none, tree},
        {"blank children, to the bound", {"+-"}, 30, false, rebreeding_bound, child_waste::blank, "+-"},
        {"three strokes from a rich parent: collapsed", {line, tree}, 30, false, 2, child_waste::none, tree},
        {"three strokes from a poor parent are kept", {line}, 20, false, 1, child_waste::none, line},
        {"a picture on screen is repeated", {line, line, tree}, 1, true, 3, child_waste::none, tree},
        {"repeats to the bound keep the last", {line}, 1, true, rebreeding_bound, child_waste::repeated, line},
    };
    for (const case_& c : cases) {
        shown_pictures shown;
        if (c.shown_line)
            shown.unpainted.push_back(line);
        const child_picture_rules rules{32, 32, 255, c.parent_strokes, &shown};
        paint_shown(rules);
        std::size_t next = 0;
        const fresh_child child = breed_fresh_child(
            [&] { return c.bred[std::min(next++, c.bred.size() - 1)]; }, rules);
        EXPECT_EQ(child.bred, c.attempts) << c.what;
        EXPECT_EQ(next, static_cast<std::size_t>(c.attempts)) << c.what;
        EXPECT_EQ(child.waste, c.waste) << c.what;
        EXPECT_EQ(child.record->genome, c.kept) << c.what;
        // A child kept fresh is on screen from now on: its twin would repeat it.
        if (c.waste == child_waste::none) {
            EXPECT_EQ(painted_child(c.kept, rules).waste, child_waste::repeated) << c.what;
        }
    }
}
