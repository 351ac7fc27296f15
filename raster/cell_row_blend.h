// cell_row_blend.h - a run of a row's cells swept and blended at once.
//
// sweep_cell_row (cell_row.h) writes a run's coverage to memory and
// blend_coverage_blocks (span_blend.h) reads it back in whole blocks of 16
// pixels; for the short runs of a narrow stroke's rows that round trip, the
// zero bytes after the run and the blocks' mostly idle tails cost more than
// the sums and the blend themselves. With AVX-512 (F, BW, VL; chosen once
// at run time) the cells are summed, turned into coverage and blended 32
// pixels at a time in registers, the run's ends taken by masked loads and
// stores, so nothing past the run is read or written; a run of a cell or
// two (the ends of a round cap's rows) goes one pixel at a time. A step's
// work is one long chain of dependent instructions, so the runs of two
// rows are best swept side by side (blend_cell_row_pair). The bytes, the
// running sum and the zeroed cells are those of the two steps apart.
#pragma once

#include "raster/cell_row.h"
#include "raster/span_blend.h"

#include <cstdint>

// Whether blend_cell_row runs on this processor.
bool has_cell_row_blend();

// Runs this short are swept and blended one pixel at a time, inline.
inline constexpr int longest_inline_cell_run = 2;

// blend_cell_row for runs longer than longest_inline_cell_run.
int blend_long_cell_row(coverage_cell* cells, int n, int sum, std::uint8_t* pixels, const block_colour& colour);

// Sweeps cells[0 .. n] from the running sum `sum` as sweep_cell_row does
// (zeroing those cells and no other, returning the running sum past them):
// the run's n cells and the one after it, which takes the last one's area
// back out (cell_row.h) and has no pixel here. Blends `colour` over the n
// pixels at `pixels` (3 bytes each), pixel i with cell i's coverage, as
// blend_coverage_blocks does. Only where has_cell_row_blend().
inline int blend_cell_row(coverage_cell* cells, int n, int sum, std::uint8_t* pixels, const block_colour& colour)
{
    if (n > longest_inline_cell_run)
        return blend_long_cell_row(cells, n, sum, pixels, colour);
    for (int i = 0; i < n; ++i) {
        sum += cells[i].sum;
        const unsigned k = coverage_of_area(sum);
        cells[i] = coverage_cell{};
        // Coverage 0 gives the old bytes back, and a branch on it is hard
        // to predict at a stroke's edges.
        blend_pixel(pixels + 3 * i, colour.colour, k);
    }
    sum += cells[n].sum;
    cells[n] = coverage_cell{};
    return sum;
}

// A run for blend_cell_row_pair: sum is the running sum before it, and
// after.
struct cell_run {
    coverage_cell* cells;
    int n;
    int sum;
    std::uint8_t* pixels;
};

// blend_cell_row on two runs of different rows at once (their cells and
// pixels apart), each sum replaced by the one after its run. Only where
// has_cell_row_blend().
void blend_cell_row_pair(cell_run& first, cell_run& second, const block_colour& colour);
