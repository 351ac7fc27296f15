// cell_row.h - one row of summed cells turned into coverage bytes.
//
// A cell holds what the edges crossing one pixel add (coverage_cells.h):
// `cover`, the signed height they cross, and `area`, twice the area left of
// them, on the 1/256 grid. Along a row the running cover, taken up to and
// including a pixel's cell, gives that pixel the coverage
//     min(|((running cover << cell_area_shift) - area) >> cell_area_shift|, 255)
// (non-zero winding, linear gamma: AGG's values). With AVX2 (chosen once at
// run time) eight cells go at a time, the running cover summed across them
// in registers; every path gives the same bytes as the plain loop.
#pragma once

#include "geometry/subpixel.h"

#include <cstdint>

struct coverage_cell {
    int cover = 0;
    int area = 0;
};

// A pixel's whole cover on the 1/256 grid is 1 << subpixel_shift, and a
// cell's doubled area one more bit: cover shifted by this is in area's units.
inline constexpr int cell_area_shift = subpixel_shift + 1;

// Cells a row is read in, at a time.
inline constexpr int cell_row_block = 8;

// Writes the coverage of cells[0 .. n) to coverage[0 .. n), the running
// cover starting at `cover`, zeroes those cells and returns the running
// cover past the last. Whole blocks are read: the cells past n up to the
// next multiple of cell_row_block must be zero (they stay so), and coverage
// must have room for that many bytes (those past n are left undefined).
int sweep_cell_row(coverage_cell* cells, int n, int cover, std::uint8_t* coverage);

// The coverage of a running cover minus a cell's area, as above.
inline unsigned coverage_of_area(int area)
{
    int coverage = area >> cell_area_shift;
    if (coverage < 0)
        coverage = -coverage;
    return static_cast<unsigned>(coverage < 255 ? coverage : 255);
}

enum class cell_row_path { plain, avx2 };

// sweep_cell_row on the given path; false (and nothing done) when this
// processor lacks it.
bool sweep_cell_row_on(cell_row_path path, coverage_cell* cells, int n, int cover, std::uint8_t* coverage,
                       int* cover_after);
