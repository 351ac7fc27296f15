// grid_geometry.h - the gallery's grid, windows and timing for one screen.
//
// From the usable screen area W x H (Fl::w(), Fl::h()) and the preferences:
//   columns       = W * rows / H + 1
//   pace          = the cycle time (cycle_pace.h)
//   cell_size     = min((W - 10) / columns, (H - 30) / rows)
//   gallery       = cell_size * columns by cell_size * rows, centred at
//                   ((W - width) / 2, (H - height) / 2)
//   zoom_size     = the smaller side of the gallery
// in integer arithmetic with truncating division. Examples: 1920 x 1040 and
// 4 rows give 8 x 4 cells of 238, a 1904 x 952 gallery at (8, 44).
//
// Preferences that would give no cell, cells too small to show a picture
// (and millions of them to breed) or a timer that cannot fire are replaced by
// the nearest sane value, and each replacement is described in `corrections`:
//   - rows below 1 become 1; rows that would make cells smaller than
//     min_cell_size become the largest count that does not (on a screen too
//     small for even one such row: 1 row, cells of at least 1 pixel);
//   - a cycle time that is not a number becomes default_cycle_time, a negative
//     one 0, one above max_cycle_time (infinity included) max_cycle_time;
//   - a negative pool capacity becomes 0, one above max_pool_capacity
//     max_pool_capacity.
//
// A gallery window resized to width x height lays its grid out by the same
// formula, the window's size plus the frame's 10 x 30 pixels standing for
// the usable area (so a window of the size planned gives the grid planned),
// at most the screen's: `fit_window`. The rows stay those planned,
// fewer while cells would be smaller than min_cell_size; a window too small
// for one row of such cells gives nothing (the grid stays as it was). The
// cells are centred in the window.
#pragma once

#include "app/model/cycle_pace.h"
#include "app/settings/prefs.h"
#include "limits/input_limits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct grid_geometry {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    std::uint32_t cell_size = 0;
    cycle_pace pace;
    std::uint32_t pool_capacity = 0;
    int window_x = 0;
    int window_y = 0;
    int window_width = 0;
    int window_height = 0;
    int zoom_size = 0;
    std::vector<std::string> corrections;  // one sentence per value replaced
};

grid_geometry plan_grid(const prefs& values, int screen_width, int screen_height);

struct window_grid {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    std::uint32_t cell_size = 0;
    int x = 0;  // the first cell's place in the window
    int y = 0;

    bool operator==(const window_grid&) const = default;
};

std::optional<window_grid> fit_window(std::uint32_t rows, int width, int height, int screen_width, int screen_height);
