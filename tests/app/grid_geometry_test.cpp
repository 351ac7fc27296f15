/*
 * Checks how preferences and screen size become a grid of square cells, and how a resized window
 * is given a grid of its own. Tables of cases go through plan_grid(), which returns columns, rows,
 * cell size, window place, zoom size, pace and pool capacity together, and through fit_window(),
 * which starts from a window's size instead. Values out of range are not refused: plan_grid()
 * replaces them and adds one message to the corrections for each, so most tests check both the
 * value used and whether a message was given.
 */
#include "app/settings/grid_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The first line is what goes in, the rest is what plan_grid() must return. The interval is the
// time for one cell: the cycle time divided by the number of cells.
struct screen_case {
    int width, height;
    prefs values;
    std::uint32_t columns, rows, cell_size;
    int window_x, window_y, window_width, window_height, zoom_size;
    double cell_interval;
};

// Default preferences except for the row count, so a correction can only come from the rows.
prefs with_rows(std::uint32_t rows)
{
    prefs values;
    values.rows = rows;
    return values;
}

}  // namespace

TEST(GridGeometry, WorkedExamples)
{
    // For 1920 x 1040, 8 cells of 238 make a window 1904 wide and 4 make it 952 high; centred,
    // that leaves (1920 - 1904) / 2 = 8 and (1040 - 952) / 2 = 44. The zoom is as large as the
    // window is high. In the second case 1.5 seconds over 4 x 3 cells gives 0.125 each.
    const screen_case cases[] = {
        {1920, 1040, prefs{}, 8, 4, 238, 8, 44, 1904, 952, 952, 0.2 / 32},
        {1280, 994, prefs{9, 3, 10, 1.5, {}}, 4, 3, 317, 6, 21, 1268, 951, 951, 0.125},
        {1990, 1000, prefs{}, 8, 4, 242, 27, 16, 1936, 968, 968, 0.2 / 32},  // height-limited
    };
    for (const screen_case& c : cases) {
        const grid_geometry grid = plan_grid(c.values, c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_EQ(grid.cell_size, c.cell_size);
        EXPECT_EQ(grid.window_x, c.window_x);
        EXPECT_EQ(grid.window_y, c.window_y);
        EXPECT_EQ(grid.window_width, c.window_width);
        EXPECT_EQ(grid.window_height, c.window_height);
        EXPECT_EQ(grid.zoom_size, c.zoom_size);
        EXPECT_DOUBLE_EQ(grid.pace.interval(grid.columns * grid.rows), c.cell_interval);
        EXPECT_TRUE(grid.corrections.empty());
    }
}

TEST(GridGeometry, AbsurdRowCountsBecomeSane)
{
    // 1920 x 1040: 63 rows give cells of 16 (1010 / 63), 64 would give 15.
    const struct {
        std::uint32_t asked, used;
    } cases[] = {{0, 1}, {63, 63}, {64, 63}, {4294967295u, 63}, {2147483648u, 63}};
    // The two largest counts do not fit a signed 32-bit int; they must be cut down like any other
    // and not turn negative on the way.
    for (const auto& c : cases) {
        const grid_geometry grid = plan_grid(with_rows(c.asked), 1920, 1040);
        EXPECT_EQ(grid.rows, c.used) << c.asked;
        EXPECT_GE(grid.cell_size, min_cell_size) << c.asked;
        EXPECT_LE(grid.window_width, 1920) << c.asked;
        EXPECT_LE(grid.window_height, 1040) << c.asked;
        // A count that is used as given brings no message, a replaced one exactly one.
        EXPECT_EQ(grid.corrections.size(), c.asked == c.used ? 0u : 1u) << c.asked;
    }
}

TEST(GridGeometry, ScreenTooSmallForAnyRowStillGivesOneCell)
{
    // Even a 0 x 0 screen gets a grid of one row with cells and zoom of at least one pixel, so
    // later divisions and rasters never meet a zero. The usual smallest cell size is not demanded
    // here, since it cannot fit.
    for (const auto& [width, height] : {std::pair{5, 5}, std::pair{30, 30}, std::pair{0, 0}, std::pair{200, 40}}) {
        const grid_geometry grid = plan_grid(with_rows(4), width, height);
        EXPECT_EQ(grid.rows, 1u) << width << "x" << height;
        EXPECT_GE(grid.columns, 1u);
        EXPECT_GE(grid.cell_size, 1u);
        EXPECT_GE(grid.zoom_size, 1);
    }
}

TEST(GridGeometry, AbsurdCycleTimesBecomeSane)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double asked, used;
    } cases[] = {
        {std::nan(""), 0.2}, {-1.0, 0.0}, {-infinity, 0.0}, {infinity, max_cycle_time}, {1e300, max_cycle_time},
        {0.0, 0.0},          {1.5, 1.5},
    };
    for (const auto& c : cases) {
        prefs values;
        values.cycle_time = c.asked;
        const grid_geometry grid = plan_grid(values, 1920, 1040);
        // The rows are left at their default, which gives 8 x 4 = 32 cells on this screen.
        EXPECT_DOUBLE_EQ(grid.pace.interval(grid.columns * grid.rows), c.used / 32) << c.asked;
        // Not a number is unequal to everything, so its case rightly expects a correction too.
        EXPECT_EQ(grid.corrections.size(), c.asked == c.used ? 0u : 1u) << c.asked;
    }
}

TEST(GridGeometry, APoolCapacityOutOfBoundsIsReplaced)
{
    const struct {
        std::uint32_t asked;
        // The capacity is unsigned, so a minus sign is kept apart: -1 arrives as 4294967295 with
        // this flag set. The sign decides before the size does, or that value would be called too
        // large.
        bool negative;
        std::uint32_t used;
        // The exact message expected, or null when the value is used as it is.
        const char* said;
    } cases[] = {
        {0, false, 0, nullptr},
        {max_pool_capacity, false, max_pool_capacity, nullptr},
        {0, true, 0, nullptr},  // "-0"
        {4294967295u, true, 0, "pool capacity is negative: using 0"},
        {max_pool_capacity + 1, false, max_pool_capacity, "pool capacity 1001 is too large: using 1000"},
        {4294967295u, false, max_pool_capacity, "pool capacity 4294967295 is too large: using 1000"},
    };
    for (const auto& c : cases) {
        prefs values;
        values.pool_capacity = c.asked;
        values.pool_capacity_negative = c.negative;
        const grid_geometry grid = plan_grid(values, 1920, 1040);
        EXPECT_EQ(grid.pool_capacity, c.used) << c.asked;
        EXPECT_EQ(grid.corrections, c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{}) << c.asked;
    }
}

TEST(GridGeometry, AResizedWindowIsLaidOutByTheSameFormula)
{
    struct window_case {
        std::uint32_t rows;
        int width, height;
        // Columns, rows, cell size, then the space left of and above the grid; empty when not even
        // one cell fits.
        std::optional<window_grid> expected;
    };
    // The leftover space is halved and rounded down: 7 cells of 171 fill 1197 of 1200, which
    // leaves 1 on the left, and 4 fill 684 of 700, which leaves 8 above. In the 4000 x 3000 window
    // the cells stay at 238, so (4000 - 1904) / 2 = 1048 is left at the side.
    const window_case cases[] = {
        {4, 1904, 952, window_grid{8, 4, 238, 0, 0}},   // the size planned on 1920 x 1040: the grid planned
        {4, 1200, 700, window_grid{7, 4, 171, 1, 8}},   // 1210 x 730: 7 columns, 1200 / 7 below 700 / 4
        {4, 4000, 3000, window_grid{8, 4, 238, 1048, 1024}},  // no larger than the screen's, centred
        {4, 40, 200, window_grid{1, 4, 40, 0, 20}},     // narrow: one column
        {4, 200, 40, window_grid{7, 2, 20, 30, 0}},     // too low for 4 rows of 16: 2
        {4, 15, 15, std::nullopt},                      // not one cell of 16
    };
    for (const window_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(fit_window(c.rows, c.width, c.height, 1920, 1040), c.expected);
    }
}
