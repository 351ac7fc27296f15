// Browsing an ancestry: the page label says how much of the line is shown.
#include "app/model/genome_browser.h"
#include "genome/genome_file.h"

#include <gtest/gtest.h>

TEST(GenomeBrowser, AnAncestryLabelSaysHowMuchOfTheLineIsShown)
{
    // Five genomes are loaded and three fit on a page. The label mentions the whole line only when
    // it is longer than the five loaded, and says "at least" when measuring stopped before its
    // end; a length of 0 adds nothing.
    const struct {
        std::size_t whole_line;
        bool measured_to_the_end;
        const char* label;
    } cases[] = {
        {0, true, "ancestors of @A : generations 1\u20133 of 5"},
        {5, true, "ancestors of @A : generations 1\u20133 of 5"},
        {9, true, "ancestors of @A : generations 1\u20133 of 5 (the nearest 5 of 9)"},
        {9, false, "ancestors of @A : generations 1\u20133 of 5 (the nearest 5 of at least 9)"},
    };
    for (const auto& c : cases) {
        genome_browser browser;
        browser.open(split_genome_lines("a\nb\nc\nd\ne\n"), "@A", {}, {c.whole_line, c.measured_to_the_end});
        EXPECT_EQ(browser.page_label(3), c.label) << c.whole_line;
    }
}
