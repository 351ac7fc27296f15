// The ancestry shown by A and Shift+A, read from a journal in a scratch
// folder as the gallery reads it: on a thread of its own, then posted.
#include "app/commands/command_input.h"
#include "genome/codec.h"
#include "journal/journal.h"
#include "journal/lineage_registry.h"
#include "tests/app/gallery_fixture.h"
#include "tests/scratch_path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using GalleryAncestry = gallery_fixture;

// The genomes a shown ancestry browses, nearest first.
std::vector<std::string> browsed(const genome_browser& browser)
{
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < browser.lines().size(); ++k)
        lines.emplace_back(browser.lines().line(k));
    return lines;
}

}  // namespace

// A child of two: A shows its first parent's line, Shift+A over it among
// its ancestors the second parent's line, Shift+A over a child of one is
// told so, and Escape brings back the gallery as it was before the first A.
TEST_F(GalleryAncestry, ShiftAOverAChildOfTwoShowsItsSecondParentsLine)
{
    const std::string path = scratch_path("journal.sqlite");
    std::filesystem::remove(path);
    genome_source random;
    random.origin = genome_origin::random;
    const std::string child = genome_of(0);
    {
        journal made(path, session_info{});
        lineage_registry registry;
        const lineage_ptr first = registry.node_of("*+*", random);
        const lineage_ptr root = registry.node_of("*-*", random);
        const lineage_ptr second = registry.child_of(root, "*--*", 2, [](const lineage_ptr&) {});
        made.record("click", registry.child_of(first, child, 2, [](const lineage_ptr&) {}, second));
        made.flush();
        ASSERT_EQ(made.failure(), "");
    }
    build(2, 0);
    shown->open_journal(path, session_info{});
    finish_pictures();
    // Runs what the reader posts until the browser shows `line`.
    const auto shows = [&](const std::vector<std::string>& line) {
        for (int tries = 0; tries < 1000 && browsed(shown->browser()) != line; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            run_posted();
        }
        finish_pictures();
        return browsed(shown->browser()) == line;
    };

    ASSERT_TRUE(press('a', cell(0)));
    ASSERT_TRUE(shows({child, "*+*"}));
    EXPECT_EQ(cell(0).record->genome, child);

    ASSERT_TRUE(press('a' | with_shift, cell(0)));
    ASSERT_TRUE(shows({"*--*", "*-*"}));
    EXPECT_EQ(cell(0).record->genome, "*--*");
    EXPECT_NE(view.title.find("ancestors of " + encode_genome("*--*")), std::string::npos) << view.title;
    EXPECT_EQ(cell(1).caption, "generation 2 \u00b7 random");

    // *--* was bred from one parent: its line stays shown.
    const std::size_t beeps = view.beeps.size();
    ASSERT_TRUE(press('a' | with_shift, cell(0)));
    for (int tries = 0; tries < 1000 && view.beeps.size() == beeps; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        run_posted();
    }
    ASSERT_EQ(view.beeps.size(), beeps + 1);
    EXPECT_EQ(view.beeps.back(), beep_tone::error);
    EXPECT_NE(view.title.find("not a child of two"), std::string::npos) << view.title;
    EXPECT_EQ(browsed(shown->browser()), (std::vector<std::string>{"*--*", "*-*"}));

    ASSERT_TRUE(press(input_of(named_input::escape), cell(0)));
    finish_pictures();
    EXPECT_FALSE(shown->browser().active());
    EXPECT_EQ(cell(0).record->genome, child);
    EXPECT_EQ(cell(1).record->genome, genome_of(1));
}
