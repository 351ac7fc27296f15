#include "raster/raster_canvas.h"

#include "geometry/subpixel.h"
#include "raster/cell_row_blend.h"
#include "raster/span_blend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

raster_canvas::raster_canvas(int width, int height) : raster_canvas(width, height, 0, height) {}

raster_canvas::raster_canvas(int width, int height, int band_top, int band_rows)
    : width_(width), height_(height), band_top_(band_top), band_rows_(band_rows),
      owned_pixels_(std::make_unique<large_block>(static_cast<std::size_t>(width) *
                                                    static_cast<std::size_t>(band_rows) * 3)),
      pixels_(owned_pixels_->bytes()), cells_(width, band_top, band_top + band_rows), outline_(width, height)
{
}

raster_canvas::raster_canvas(int width, int height, int band_top, int band_rows, std::uint8_t* rows)
    : width_(width), height_(height), band_top_(band_top), band_rows_(band_rows), pixels_(rows),
      cells_(width, band_top, band_top + band_rows), outline_(width, height)
{
}

void raster_canvas::move_band(int band_top, int band_rows, std::uint8_t* rows)
{
    band_top_ = band_top;
    band_rows_ = band_rows;
    pixels_ = rows;
    cells_.set_rows(band_top, band_top + band_rows);
}

void raster_canvas::set_color(int r, int g, int b, int a)
{
    fill_color_ = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                   static_cast<std::uint8_t>(a)};
}

void raster_canvas::clear(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::uint8_t* p = pixels_;
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(band_rows_);
    if (r == g && g == b) {  // grey, as every cell's background is
        std::memset(p, r, 3 * count);
    } else {
        for (std::size_t n = count; n > 0; --n, p += 3) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    }
    struct nothing {
        void varying(int, int, const std::uint8_t*) {}
        void constant(int, int, unsigned) {}
    };
    cells_.sweep([](int) { return nothing{}; });
}

void raster_canvas::stroke_segment(extended x0, extended y0, extended x1, extended y1,
                                   extended thickness, bool circular_caps)
{
    // With alpha 0 every blend gives back the old pixel.
    if (fill_color_.a == 0)
        return;
    if (misses_band(y0, y1, extended_fabs(thickness) * 0.5 + 1))
        return;
    subpixel_box box;
    const std::vector<subpixel>& contour = outline_.trace(x0, y0, x1, y1, thickness, circular_caps, box);
    if (contour.empty())
        return;
    add_contour_to_path(contour, box);
    render();
}

void raster_canvas::fill_outline(std::span<const subpixel> contour)
{
    if (fill_color_.a == 0)
        return;
    add_contour_to_path(contour, box_of(contour));
    render();
}

// Every vertex of an outline lies within its half thickness (and rounding)
// of an end point, and clipping only cuts it; cells in rows outside the band
// are dropped anyway, so a stroke that misses the band need not be traced.
// NaN compares false and goes on to the outline, which rejects it.
bool raster_canvas::misses_band(extended y0, extended y1, extended reach) const
{
    return std::max(y0, y1) + reach < band_top_ || std::min(y0, y1) - reach >= band_top_ + band_rows_;
}

void raster_canvas::release_scratch()
{
    cells_.release();
    stroke_outline::release();
}

void raster_canvas::add_contour_to_path(std::span<const subpixel> contour, const subpixel_box& box)
{
    const int min_x = box.min_x, min_y = box.min_y, max_x = box.max_x, max_y = box.max_y;
    const int left = min_x >> subpixel_shift, top = min_y >> subpixel_shift;
    const int right = max_x >> subpixel_shift, bottom = max_y >> subpixel_shift;
    // Inside one pixel a contour's cell is a plain sum over its edges; a
    // few vertices keep that sum far inside an int.
    if (left == right && top == bottom && contour.size() <= 64) {
        const int origin_x = min_x & ~subpixel_mask;
        int area = 0;
        subpixel a = contour.back();
        for (const subpixel& b : contour) {
            area += (a.x + b.x - 2 * origin_x) * (b.y - a.y);
            a = b;
        }
        cells_.one_cell(left, top, area);
        return;
    }
    cells_.begin(left, top, right, bottom);
    prefetch_pixels(left, top, right, bottom);
    cells_.contour(contour);
}

// A short stroke lands somewhere in a raster far larger than the cache, so
// its rows would each miss on the first blend; asking for them now lets
// those misses overlap the edge walk.
void raster_canvas::prefetch_pixels(int min_x, int min_y, int max_x, int max_y) const
{
    constexpr int most_rows = 64;
    constexpr int line = 64;
    min_x = std::max(min_x, 0);
    max_x = std::min(max_x, width_ - 1);
    min_y = std::max(min_y, band_top_);
    max_y = std::min(max_y, band_top_ + band_rows_ - 1);
    if (min_x > max_x || max_y - min_y >= most_rows)
        return;
    for (int y = min_y; y <= max_y; ++y) {
        const std::uint8_t* first = row_pixels(y) + 3 * min_x;
        const std::uint8_t* last = row_pixels(y) + 3 * max_x + 2;
        for (const std::uint8_t* p = first; p <= last; p += line)
            __builtin_prefetch(p, 1);
        __builtin_prefetch(last, 1);
    }
}

void raster_canvas::render()
{
    struct row_blender {
        std::uint8_t* row;
        int width;
        const block_colour& colour;
        // Blocks past the run stay in this row, which only this canvas writes.
        void varying(int x, int n, const std::uint8_t* coverage)
        {
            blend_coverage_blocks(row + 3 * x, n, width - x, colour, coverage);
        }
        // With AVX-512 a run's cells are summed and blended in registers,
        // two rows' runs at once where the rows have one run each.
        static bool takes_cells()
        {
            static const bool fused = has_cell_row_blend();
            return fused;
        }
        int cells(int x, int n, coverage_cell* cells, int sum)
        {
            return blend_cell_row(cells, n, sum, row + 3 * x, colour);
        }
        void cells_pair(int x, int n, coverage_cell* cells, int& sum, row_blender& other, int other_x, int other_n,
                        coverage_cell* other_cells, int& other_sum)
        {
            cell_run first{cells, n, sum, row + 3 * x};
            cell_run second{other_cells, other_n, other_sum, other.row + 3 * other_x};
            blend_cell_row_pair(first, second, colour);
            sum = first.sum;
            other_sum = second.sum;
        }
        void constant(int x, int n, unsigned coverage)
        {
            if (n == 1)
                blend_pixel(row + 3 * x, colour.colour, coverage);
            else
                blend_span(row + 3 * x, n, colour, coverage);
        }
    };
    const block_colour colour(blend_colour{fill_color_.r, fill_color_.g, fill_color_.b, fill_color_.a});
    static_assert(coverage_cells::row_padding >= coverage_block - 1);
    cells_.sweep([&, this](int y) { return row_blender{row_pixels(y), width_, colour}; });
}
