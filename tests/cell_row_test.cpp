// The SIMD sweep of a row of cells against the plain loop.
#include "raster/cell_row.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Rows of every length up to a few blocks, of cells as edges leave them
// (covers within one pixel's height, areas within twice its area, runs of
// empty cells between), from running sums of either sign: both paths give
// the same bytes and running sum, and leave every cell zero.
TEST(CellRow, EveryPathSweepsAsThePlainLoop)
{
    std::mt19937 engine(17);
    std::uniform_int_distribution<int> cover(-256, 256), area(-131072, 131072), empty(0, 2);
    int compared = 0;
    for (int n = 0; n <= 40; ++n)
        for (int round = 0; round < 50; ++round) {
            const int padded = (n + cell_row_block - 1) / cell_row_block * cell_row_block;
            // One cell more for the last one's area, which the row leaves
            // to the column after it.
            std::vector<coverage_cell> cells(static_cast<std::size_t>(padded) + 1);
            for (int i = 0; i < n; ++i)
                if (empty(engine) != 0)
                    add_to_cells(&cells[i], cover(engine), area(engine));
            cells[n] = coverage_cell{};
            const int start = (cover(engine) * (round % 5) << cell_area_shift) - (round % 2) * area(engine);
            std::vector<coverage_cell> plain_cells = cells;
            std::vector<std::uint8_t> plain(static_cast<std::size_t>(padded) + 1), fast = plain;
            int plain_cover = 0, fast_cover = 0;
            ASSERT_TRUE(sweep_cell_row_on(cell_row_path::plain, plain_cells.data(), n, start, plain.data(), &plain_cover));
            if (!sweep_cell_row_on(cell_row_path::avx2, cells.data(), n, start, fast.data(), &fast_cover))
                GTEST_SKIP() << "no AVX2 on this processor";
            ++compared;
            ASSERT_EQ(fast_cover, plain_cover) << n << " cells";
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(fast[i], plain[i]) << n << " cells, cell " << i;
            for (const coverage_cell c : cells)
                ASSERT_EQ(c.sum, 0) << n << " cells";
        }
    EXPECT_GT(compared, 0);
}

}  // namespace
