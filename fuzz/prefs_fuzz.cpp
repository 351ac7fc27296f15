// prefs_fuzz.cpp - any "prefs.txt", on screens from tiny to huge.
//
// Reads the input as the preferences file and plans the gallery for each
// screen of a table, as start-up does with the usable screen area. Whatever
// the numbers, the plan must be one the program can run: at least one row
// and column of cells of at least one pixel, cells no smaller than
// min_cell_size whenever the screen has room for one such row (which bounds
// how many cells there are), a gallery that fits the screen, and a cell
// interval that is a finite, non-negative number of seconds no longer than
// one cycle of max_cycle_time.
#include "app/settings/grid_geometry.h"
#include "app/settings/prefs.h"
#include "fuzz/fuzz_target.h"

#include <cmath>
#include <sstream>
#include <string>

namespace {

struct screen {
    int width;
    int height;
};

// From a phone-sized corner to a wall of monitors; below about 30 pixels a
// side the plan is left open (no picture could be shown anyway).
constexpr screen screens[] = {{1920, 1040}, {1280, 994}, {800, 600}, {320, 200}, {7680, 4290}, {100, 3000}, {40, 40}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const prefs values = read_prefs(in);
    for (const screen& s : screens) {
        const grid_geometry grid = plan_grid(values, s.width, s.height);
        fuzz_require(grid.rows >= 1 && grid.columns >= 1 && grid.cell_size >= 1, "the grid has at least one cell");
        const bool room_for_a_sane_row = (s.width - 10) / (s.width / s.height + 1) >= int{min_cell_size} &&
                                         s.height - 30 >= int{min_cell_size};
        fuzz_require(!room_for_a_sane_row || grid.cell_size >= min_cell_size,
                     "cells are at least min_cell_size when the screen has room");
        fuzz_require(grid.window_width <= s.width && grid.window_height <= s.height && grid.window_x >= 0 &&
                         grid.window_y >= 0,
                     "the gallery fits the screen");
        const double cycle_time = grid.pace.cycle_time();
        fuzz_require(std::isfinite(cycle_time) && cycle_time >= 0 && cycle_time <= max_cycle_time,
                     "the cycle time is a sane number of seconds");
    }
    return 0;
}
