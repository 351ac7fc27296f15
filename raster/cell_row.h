// cell_row.h - one row of summed cells turned into coverage bytes.
//
// The edges crossing a pixel leave AGG's cell there (coverage_cells.h):
// `cover`, the signed height they cross, and `area`, twice the area left of
// them, on the 1/256 grid. Along a row AGG gives a pixel the coverage
//     min(|((running cover << cell_area_shift) - area) >> cell_area_shift|, 255)
// (the running cover taken up to and including the pixel's cell; non-zero
// winding, linear gamma), and a pixel without a cell that of the running
// cover alone. Here a row keeps one int a pixel instead of the pair: each
// hit adds (cover << cell_area_shift) - area to its pixel's cell and area
// to the next one (add_to_cells), so the running sum of a row's cells is,
// at every pixel, exactly the value AGG turns into its coverage (the sums
// are those AGG forms, so they fit an int as AGG's do). With AVX2 (chosen
// once at run time) eight cells go at a time, the running sum formed across
// them in registers; every path gives the same bytes as the plain loop.
#pragma once

#include "geometry/subpixel.h"

#include <cstdint>

// A struct rather than a bare int, so that stores to cells are not taken
// to alias the walk's other ints.
struct coverage_cell {
    int sum = 0;
};

// A pixel's whole cover on the 1/256 grid is 1 << subpixel_shift, and a
// cell's doubled area one more bit: cover shifted by this is in area's units.
inline constexpr int cell_area_shift = subpixel_shift + 1;

// Adds AGG's cell (cover, area) to the row's cells at `at`: at[0] and at[1]
// are its pixel's and the next pixel's.
inline void add_to_cells(coverage_cell* at, int cover, int area)
{
    at[0].sum += cover * (1 << cell_area_shift) - area;
    at[1].sum += area;
}

// Cells a row is read in, at a time.
inline constexpr int cell_row_block = 8;

// Writes the coverage of cells[0 .. n) to coverage[0 .. n), the running sum
// starting at `sum`, zeroes those cells and returns the running sum past the
// last. Whole blocks are read: the cells past n up to the next multiple of
// cell_row_block must be zero (they stay so), and coverage must have room
// for that many bytes (those past n are left undefined).
int sweep_cell_row(coverage_cell* cells, int n, int sum, std::uint8_t* coverage);

// The coverage of a running sum of cells, as above.
inline unsigned coverage_of_area(int sum)
{
    int coverage = sum >> cell_area_shift;
    if (coverage < 0)
        coverage = -coverage;
    return static_cast<unsigned>(coverage < 255 ? coverage : 255);
}

enum class cell_row_path { plain, avx2 };

// sweep_cell_row on the given path; false (and nothing done) when this
// processor lacks it.
bool sweep_cell_row_on(cell_row_path path, coverage_cell* cells, int n, int sum, std::uint8_t* coverage,
                       int* sum_after);
