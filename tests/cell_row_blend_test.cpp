// A run of cells swept and blended at once against the two steps apart.
#include "raster/cell_row_blend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Runs of every length across the steps' sizes (16 and 32 pixels), of
// cells as edges leave them, from running covers of either sign and past a
// whole pixel's, for opaque and translucent colours: the same pixels, the
// same running cover, the run's cells zeroed, and nothing outside the run
// read into the result or written (cells and pixels on both sides keep
// their values).
TEST(CellRowBlend, SweepsAndBlendsAsTheStepsApart)
{
    if (!has_cell_row_blend())
        GTEST_SKIP() << "no AVX-512 on this processor";
    std::mt19937 engine(23);
    std::uniform_int_distribution<int> cover(-256, 256), area(-131072, 131072), empty(0, 2), byte(0, 255);
    constexpr int guard = 40;
    const coverage_cell sentinel{12345, -6789};
    for (int n = 1; n <= 100; ++n)
        for (int round = 0; round < 24; ++round) {
            std::vector<coverage_cell> cells(static_cast<std::size_t>(n + 2 * guard), sentinel);
            for (int i = 0; i < n; ++i)
                cells[guard + i] = empty(engine) != 0 ? coverage_cell{cover(engine), area(engine)} : coverage_cell{};
            const int start = cover(engine) * (round % 6);
            const blend_colour colour{static_cast<std::uint8_t>(byte(engine)), static_cast<std::uint8_t>(byte(engine)),
                                      static_cast<std::uint8_t>(byte(engine)),
                                      static_cast<std::uint8_t>(round % 3 == 0 ? 255 : byte(engine))};
            std::vector<std::uint8_t> pixels(3 * static_cast<std::size_t>(n + 2 * guard));
            for (std::uint8_t& p : pixels)
                p = static_cast<std::uint8_t>(byte(engine));

            std::vector<coverage_cell> plain_cells = cells;
            std::vector<std::uint8_t> coverage(static_cast<std::size_t>(n) + cell_row_block), expected = pixels;
            int expected_cover = 0;
            ASSERT_TRUE(sweep_cell_row_on(cell_row_path::plain, plain_cells.data() + guard, n, start, coverage.data(),
                                          &expected_cover));
            ASSERT_TRUE(blend_coverage_blocks_on(blend_path::plain, expected.data() + 3 * guard, n, n,
                                                 block_colour(colour), coverage.data()));

            const int got_cover = blend_cell_row(cells.data() + guard, n, start, pixels.data() + 3 * guard,
                                                 block_colour(colour));
            ASSERT_EQ(got_cover, expected_cover) << n << " cells";
            for (std::size_t i = 0; i < pixels.size(); ++i)
                ASSERT_EQ(pixels[i], expected[i]) << n << " cells, byte " << static_cast<int>(i) - 3 * guard;
            for (std::size_t i = 0; i < cells.size(); ++i)
                ASSERT_TRUE(cells[i].cover == plain_cells[i].cover && cells[i].area == plain_cells[i].area)
                    << n << " cells, cell " << static_cast<int>(i) - guard;
        }
}

}  // namespace
