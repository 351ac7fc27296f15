/*
 * Works out how many columns and what cell size suit a number of rows, once for a new window from
 * the preferences and once for a window of a given size. Both ways go through shape_for, and
 * largest_sane_rows limits the rows so that cells do not shrink below min_cell_size. Unusable
 * preferences are replaced rather than refused, and each replacement adds a sentence to the
 * corrections.
 */
#include "app/settings/grid_geometry.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

struct grid_shape {
    std::int64_t columns;
    std::int64_t cell_size;
};

// Wide arithmetic: the sums must not wrap for any row count tried here.
grid_shape shape_for(std::int64_t rows, std::int64_t width, std::int64_t height)
{
    // The added 1 keeps the divisor below from being zero. For 5 rows on 1920 by 1080: 9600 / 1080
    // gives 8, so 9 columns; 1910 / 9 is 212 and 1050 / 5 is 210, so cells are 210 wide.
    const std::int64_t columns = width * rows / std::max<std::int64_t>(height, 1) + 1;
    const std::int64_t by_width = (width - 10) / columns;
    const std::int64_t by_height = (height - 30) / rows;
    return {columns, std::min(by_width, by_height)};
}

std::uint32_t largest_sane_rows(std::int64_t width, std::int64_t height)
{
    // One row is the answer even if its cells are too small, since only larger counts are tested;
    // fit_window therefore checks the size again.
    std::int64_t rows = 1;
    while (shape_for(rows + 1, width, height).cell_size >= min_cell_size)
        ++rows;
    return static_cast<std::uint32_t>(rows);
}

std::string shortest(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

double sane_cycle_time(double cycle_time, std::vector<std::string>& corrections)
{
    const auto corrected = [&](double value, const char* why) {
        corrections.push_back("cycle time " + shortest(cycle_time) + " " + why + ": using " + shortest(value));
        return value;
    };
    // Tested first because every ordered comparison with NaN is false: it would pass both range
    // checks below and be returned.
    if (std::isnan(cycle_time))
        return corrected(prefs{}.cycle_time, "is not a number");
    if (cycle_time < 0)
        return corrected(0.0, "is negative");
    if (cycle_time > max_cycle_time)
        return corrected(max_cycle_time, "is too long");
    return cycle_time;
}

std::uint32_t sane_pool_capacity(const prefs& values, std::vector<std::string>& corrections)
{
    // A zero marked negative is not reported, since the result is 0 either way.
    if (values.pool_capacity_negative && values.pool_capacity != 0) {
        corrections.push_back("pool capacity is negative: using 0");
        return 0;
    }
    if (values.pool_capacity > max_pool_capacity) {
        corrections.push_back("pool capacity " + std::to_string(values.pool_capacity) + " is too large: using " +
                              std::to_string(max_pool_capacity));
        return max_pool_capacity;
    }
    return values.pool_capacity;
}

}  // namespace

grid_geometry plan_grid(const prefs& values, int screen_width, int screen_height)
{
    grid_geometry grid;
    const std::uint32_t most_rows = largest_sane_rows(screen_width, screen_height);
    grid.rows = std::clamp<std::uint32_t>(values.rows, 1, most_rows);
    if (grid.rows != values.rows)
        grid.corrections.push_back("row count " + std::to_string(values.rows) +
                                   " gives no usable grid on this screen: using " + std::to_string(grid.rows));

    const grid_shape shape = shape_for(grid.rows, screen_width, screen_height);
    grid.columns = static_cast<std::uint32_t>(shape.columns);
    // A screen under 30 high gives a zero or negative size; the floor of 1 keeps the cast from
    // wrapping to a huge number.
    grid.cell_size = static_cast<std::uint32_t>(std::max<std::int64_t>(shape.cell_size, 1));
    grid.pace = cycle_pace(sane_cycle_time(values.cycle_time, grid.corrections));
    grid.pool_capacity = sane_pool_capacity(values, grid.corrections);

    grid.window_width = static_cast<int>(grid.cell_size * grid.columns);
    grid.window_height = static_cast<int>(grid.cell_size * grid.rows);
    grid.window_x = (screen_width - grid.window_width) / 2;
    grid.window_y = (screen_height - grid.window_height) / 2;
    grid.zoom_size = std::min(grid.window_width, grid.window_height);
    return grid;
}

std::optional<window_grid> fit_window(std::uint32_t rows, int width, int height, int screen_width, int screen_height)
{
    // Adds back the 10 and 30 that shape_for takes off, so the cells can fill the whole window,
    // while the screen still caps the area. An 800 by 600 window with 3 rows counts as 810 by 630
    // and gets 4 columns of 200, with nothing left over. Widening first keeps the sum from
    // overflowing an int.
    const std::int64_t area_width = std::min<std::int64_t>(std::int64_t{width} + 10, screen_width);
    const std::int64_t area_height = std::min<std::int64_t>(std::int64_t{height} + 30, screen_height);
    const std::int64_t fitting_rows = std::min<std::int64_t>(rows, largest_sane_rows(area_width, area_height));
    const grid_shape shape = shape_for(std::max<std::int64_t>(fitting_rows, 1), area_width, area_height);
    // Reached when not even one row gives cells of the minimum size; the caller gets no grid
    // instead of a corrected one.
    if (shape.cell_size < min_cell_size)
        return std::nullopt;
    window_grid grid;
    grid.rows = static_cast<std::uint32_t>(std::max<std::int64_t>(fitting_rows, 1));
    grid.columns = static_cast<std::uint32_t>(shape.columns);
    grid.cell_size = static_cast<std::uint32_t>(shape.cell_size);
    // Centres the grid using the real window size, not the enlarged area; the cells never exceed
    // the window, so neither offset is negative.
    grid.x = static_cast<int>((width - shape.cell_size * shape.columns) / 2);
    grid.y = static_cast<int>((height - shape.cell_size * grid.rows) / 2);
    return grid;
}
