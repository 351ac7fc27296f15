// Runs of cells swept and blended at once against the two steps apart.
#include "raster/cell_row_blend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Opaque every third round, else translucent.
blend_colour random_colour(int round, std::mt19937& engine)
{
    std::uniform_int_distribution<int> byte(0, 255);
    return {static_cast<std::uint8_t>(byte(engine)), static_cast<std::uint8_t>(byte(engine)),
            static_cast<std::uint8_t>(byte(engine)), static_cast<std::uint8_t>(round % 3 == 0 ? 255 : byte(engine))};
}

// A run of n cells as edges leave them (empty ones between) and the cell
// after it (the last one's area), the run's pixels, and what
// sweep_cell_row and blend_coverage_blocks make of them; cells and pixels
// on both sides hold values that must stay.
struct run_fixture {
    static constexpr int guard = 40;
    int n, start = 0;
    blend_colour colour;
    std::vector<coverage_cell> cells, expected_cells;
    std::vector<std::uint8_t> pixels, expected_pixels;
    int expected_sum = 0;

    run_fixture(int length, int round, blend_colour c, std::mt19937& engine) : n(length), colour(c)
    {
        std::uniform_int_distribution<int> cover(-256, 256), area(-131072, 131072), empty(0, 2), byte(0, 255);
        cells.assign(static_cast<std::size_t>(n + 2 * guard), coverage_cell{1234567});
        for (int i = 0; i <= n; ++i)
            cells[guard + i] = coverage_cell{};
        for (int i = 0; i < n; ++i)
            if (empty(engine) != 0)
                add_to_cells(&cells[guard + i], cover(engine), area(engine));
        // Running covers of either sign, up to several pixels' worth, less
        // an area (as column 0's leaves them).
        start = (cover(engine) * (round % 6) << cell_area_shift) - (round % 2) * area(engine);
        pixels.resize(3 * static_cast<std::size_t>(n + 2 * guard));
        for (std::uint8_t& p : pixels)
            p = static_cast<std::uint8_t>(byte(engine));
        expected_cells = cells;
        expected_pixels = pixels;
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(n) + cell_row_block);
        sweep_cell_row_on(cell_row_path::plain, expected_cells.data() + guard, n, start, coverage.data(),
                          &expected_sum);
        // The cell after the run holds the last one's area.
        expected_sum += expected_cells[guard + n].sum;
        expected_cells[guard + n] = coverage_cell{};
        blend_coverage_blocks_on(blend_path::plain, expected_pixels.data() + 3 * guard, n, n, block_colour(colour),
                                 coverage.data());
    }

    cell_run run() { return {cells.data() + guard, n, start, pixels.data() + 3 * guard}; }

    void check(int sum) const
    {
        ASSERT_EQ(sum, expected_sum) << n << " cells";
        for (std::size_t i = 0; i < pixels.size(); ++i)
            ASSERT_EQ(pixels[i], expected_pixels[i]) << n << " cells, byte " << static_cast<int>(i) - 3 * guard;
        for (std::size_t i = 0; i < cells.size(); ++i)
            ASSERT_EQ(cells[i].sum, expected_cells[i].sum) << n << " cells, cell " << static_cast<int>(i) - guard;
    }
};

// Runs of every length across the steps' sizes (8, 16, 24 and 32 pixels),
// from running sums of either sign and past a whole pixel's, for opaque
// and translucent colours: the same pixels, the same running sum, the
// run's cells zeroed, nothing outside the run read into the result or
// written.
TEST(CellRowBlend, SweepsAndBlendsAsTheStepsApart)
{
    if (!has_cell_row_blend())
        GTEST_SKIP() << "no AVX-512 on this processor";
    std::mt19937 engine(23);
    for (int n = 1; n <= 100; ++n)
        for (int round = 0; round < 24; ++round) {
            run_fixture f(n, round, random_colour(round, engine), engine);
            const cell_run r = f.run();
            f.check(blend_cell_row(r.cells, r.n, r.sum, r.pixels, block_colour(f.colour)));
        }
}

// Two runs of other lengths swept side by side (the shorter one masked
// within the longer one's step, or either past what a step takes): each as
// if swept alone.
TEST(CellRowBlend, RunsOfTwoRowsAtOnceAsEachAlone)
{
    if (!has_cell_row_blend())
        GTEST_SKIP() << "no AVX-512 on this processor";
    std::mt19937 engine(29);
    for (int n = 1; n <= 40; ++n)
        for (int other : {1, 2, 3, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 70}) {
            const int round = n + other;
            const blend_colour colour = random_colour(round, engine);
            run_fixture first(n, round, colour, engine), second(other, round + 1, colour, engine);
            cell_run a = first.run(), b = second.run();
            blend_cell_row_pair(a, b, block_colour(colour));
            first.check(a.sum);
            second.check(b.sum);
        }
}

}  // namespace
