// The cut of a picture's rows into bands of about equal work.
#include "raster/band_balance.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BandBalance, CutsWhereTheWorkLies)
{
    struct case_ {
        const char* what;
        int first_row, end_row, bands;
        std::vector<std::vector<int>> strokes;  // top, bottom, pixels
        std::vector<int> edges;
    };
    const case_ cases[] = {
        {"no work: even rows", 10, 20, 2, {}, {10, 15, 20}},
        {"one row of work: one band holds it", 0, 100, 2, {{40, 40, 1000}}, {0, 41, 100}},
        {"work in the lower half", 0, 100, 2, {{50, 99, 500}}, {0, 75, 100}},
        {"two heaps", 0, 100, 3, {{10, 19, 2000}, {80, 89, 1000}}, {0, 16, 81, 100}},
        {"strokes past the rows are clipped", 0, 10, 2, {{-50, 4, 55000}, {5, 1000, 0}}, {0, 3, 10}},
        {"more bands than rows with work", 0, 8, 4, {{3, 3, 100}}, {0, 4, 4, 4, 8}},
    };
    for (const case_& c : cases) {
        band_balance work(c.first_row, c.end_row);
        for (const std::vector<int>& s : c.strokes)
            work.add(s[0], s[1], s[2]);
        std::vector<int> edges;
        work.cut(c.bands, edges);
        EXPECT_EQ(edges, c.edges) << c.what;
        // A cut serves the work it was made for.
        std::vector<int> kept = edges;
        work.recut(c.bands, kept);
        EXPECT_EQ(kept, c.edges) << c.what;
    }
}

TEST(BandBalance, ACutServesWhileItsBandsStayEven)
{
    band_balance work(0, 64);
    work.add(0, 63, 64 * 100);
    std::vector<int> edges;
    work.recut(4, edges);  // no cut yet: a fresh one
    const std::vector<int> even{0, 16, 32, 48, 64};
    EXPECT_EQ(edges, even);
    // A little more work in one band: within the slack, the cut stays.
    work.add(0, 0, 100 * 16 / band_balance::slack_share / 2);
    work.recut(4, edges);
    EXPECT_EQ(edges, even);
    // Much more: the cut moves.
    work.add(0, 3, 4000);
    work.recut(4, edges);
    EXPECT_LT(edges[1], 16);
    // A cut for other rows is replaced.
    std::vector<int> other{0, 32, 63};
    work.recut(4, other);
    EXPECT_EQ(other, edges);
}

// Not a number, or a stroke wider than any picture, costs no more than a
// row of the widest picture; nothing breaks.
TEST(BandBalance, HostileStrokesStayBounded)
{
    band_balance work(0, 10);
    work.add(0, 9, band_balance::stroke_pixels(0.0 / 0.0, 1, 1, true));
    work.add(0, 9, 1e300);
    work.add(-2147483647 - 1, 2147483647, 1e9);
    std::vector<int> edges;
    work.cut(3, edges);
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges.front(), 0);
    EXPECT_EQ(edges.back(), 10);
    for (std::size_t i = 1; i < edges.size(); ++i)
        EXPECT_LE(edges[i - 1], edges[i]);
}

}  // namespace
