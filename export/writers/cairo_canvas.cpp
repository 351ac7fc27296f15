#include "export/writers/cairo_canvas.h"

#include "geometry/subpixel.h"

#include <cstdint>
#include <vector>

namespace {

// Whether the closed contour encloses any area (twice the signed area, by
// the shoelace sum, is not zero). An outline whose vertices all lie on one
// slanted line fills no pixel of the raster, yet a PDF viewer would draw
// its path as a hairline.
bool has_area(const std::vector<subpixel>& contour)
{
    std::int64_t twice_area = 0;
    subpixel a = contour.back();
    for (const subpixel& b : contour) {
        twice_area += static_cast<std::int64_t>(a.x) * b.y - static_cast<std::int64_t>(b.x) * a.y;
        a = b;
    }
    return twice_area != 0;
}

// A 1/256 value in pixels, exactly.
double in_pixels(int v) { return v / static_cast<double>(subpixel_scale); }

}  // namespace

void cairo_canvas::set_color(int r, int g, int b, int a)
{
    r_ = static_cast<std::uint8_t>(r);
    g_ = static_cast<std::uint8_t>(g);
    b_ = static_cast<std::uint8_t>(b);
    a_ = static_cast<std::uint8_t>(a);
}

void cairo_canvas::stroke_segment(extended x0, extended y0, extended x1, extended y1,
                                  extended thickness, bool circular_caps)
{
    if (a_ == 0)
        return;
    const std::vector<subpixel>& contour = outline_.trace(x0, y0, x1, y1, thickness, circular_caps);
    if (contour.empty() || !has_area(contour))
        return;
    cairo_new_path(context_);
    cairo_move_to(context_, in_pixels(contour[0].x), in_pixels(contour[0].y));
    for (std::size_t i = 1; i < contour.size(); ++i)
        cairo_line_to(context_, in_pixels(contour[i].x), in_pixels(contour[i].y));
    cairo_close_path(context_);
    cairo_set_source_rgba(context_, r_ / 255.0, g_ / 255.0, b_ / 255.0, a_ / 255.0);
    cairo_fill(context_);
    ++paths_;
}
