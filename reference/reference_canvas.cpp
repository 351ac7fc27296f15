/*
 * Paints thick strokes one at a time into an RGB24 buffer, with AGG computing the coverage. Each
 * stroke becomes a polygon in outline_, is clipped if it lies far outside the raster, goes to the
 * rasteriser on the subpixel grid and is blended at once in the colour last set. The rasteriser is
 * left empty after each stroke, so strokes never merge. The buffer starts uninitialised, so
 * clear() has to run before the first stroke.
 */
#include "reference/reference_canvas.h"

#include "geometry/subpixel.h"
#include "numeric/pi.h"

#include <agg_gamma_functions.h>

#include <algorithm>
#include <cmath>

namespace {

// Outlines within this many pixels of the raster go to the rasteriser as they
// are; farther ones are clipped to that frame first, which bounds the
// rasteriser's work and keeps every 1/256 value inside 32 bits.
constexpr long double clip_margin = 4096;

static_assert(agg::poly_subpixel_scale == subpixel_scale, "AGG's rasteriser takes the engine's grid");

// Truncates towards zero, so 1.5 becomes 384 and -0.999 becomes -255. The value must fit an int,
// which the clipping in add_outline_to_path() ensures.
int to_subpixel(long double v) { return static_cast<int>(v * subpixel_scale); }

// One Sutherland-Hodgman stage: keeps the part of `in` where
// sign * (coordinate - bound) <= 0 on the chosen axis.
template <class Point>
void clip_stage(const std::vector<Point>& in, std::vector<Point>& out, bool on_x, long double bound, long double sign)
{
    out.clear();
    const auto inside = [&](const Point& p) { return sign * ((on_x ? p.x : p.y) - bound) <= 0; };
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Point& a = in[i];
        const Point& b = in[(i + 1) % in.size()];
        const bool a_in = inside(a);
        const bool b_in = inside(b);
        if (a_in)
            out.push_back(a);
        // The edge crosses the bound, so its ends differ on this axis and the divisor is not zero.
        // From x = 10 to x = 20 with bound 15, t is 0.5; the new point takes the bound itself,
        // free of rounding.
        if (a_in != b_in) {
            const long double t = on_x ? (bound - a.x) / (b.x - a.x) : (bound - a.y) / (b.y - a.y);
            out.push_back(on_x ? Point{bound, a.y + t * (b.y - a.y)} : Point{a.x + t * (b.x - a.x), bound});
        }
    }
}

}  // namespace

reference_canvas::reference_canvas(int width, int height)
    : width_(width), height_(height),
      pixels_(new std::uint8_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3])
{
    rows_.attach(pixels_.get(), width, height, width * 3);
    // Non-zero filling keeps overlapping parts of an outline solid, whichever way it winds; gamma
    // 1 leaves coverage linear.
    rasterizer_.filling_rule(agg::fill_non_zero);
    rasterizer_.gamma(agg::gamma_power(1.0));
}

void reference_canvas::set_color(int r, int g, int b, int a)
{
    fill_color_ = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                   static_cast<std::uint8_t>(a)};
}

void reference_canvas::clear(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* p = rows_.row_ptr(y);
        for (int x = 0; x < width_; ++x, p += 3) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    }
    rasterizer_.reset();
}

void reference_canvas::stroke_segment(long double x0, long double y0, long double x1, long double y1,
                                   long double thickness, bool circular_caps)
{
    const long double dx = x1 - x0;
    const long double dy = y1 - y0;
    double len = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    // Avoids 0 / 0 for a zero-length stroke: both offsets become 0, so a flat-ended one collapses
    // to a point and paints nothing.
    if (len == 0)
        len = 1e-100;
    const long double r = thickness * 0.5;
    // (-ox, oy) is the stroke's normal scaled to half the thickness. From (0, 0) to (10, 0) with
    // thickness 4 it is (0, 2), giving corners at y = 2 and y = -2.
    const long double ox = dy * r / len;
    const long double oy = dx * r / len;

    outline_.clear();
    outline_.push_back({x0 - ox, y0 + oy});
    if (!circular_caps) {
        outline_.push_back({x0 + ox, y0 - oy});
        outline_.push_back({x1 + ox, y1 - oy});
        outline_.push_back({x1 - ox, y1 + oy});
    } else {
        // The direction comes from double-precision atan2; the cap angles are
        // summed and compared in extended precision.
        const long double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
        // Spaces cap vertices about pi / 2 pixels apart along the arc: thickness 8 gives a step of
        // pi / 8 on radius 4. Below thickness 4 the quarter_pi limit takes over.
        long double step = pi / thickness;
        if (step > quarter_pi)
            step = quarter_pi;
        // Thickness 0 or below gives the thinnest caps; a huge one is capped
        // in vertex count so the loops end.
        if (!(step > 0))
            step = quarter_pi;
        step = std::max(step, static_cast<long double>(pi) / max_cap_vertices);
        const long double e1 = a + three_half_pi;
        // The first outline point already sits at angle a + half_pi, so the cap starts one step
        // later. Rounding in t can decide whether a last vertex falls before e1, so changing the
        // precision or the order of the sums can change the outline.
        for (long double t = a + half_pi + step; t < e1; t = t + step) {
            const double td = static_cast<double>(t);
            outline_.push_back({x0 + r * std::cos(td), y0 + r * std::sin(td)});
        }
        outline_.push_back({x1 + ox, y1 - oy});
        const long double e2 = a + five_half_pi;
        for (long double t = e1 + step; t < e2; t = t + step) {
            const double td = static_cast<double>(t);
            outline_.push_back({x1 + r * std::cos(td), y1 + r * std::sin(td)});
        }
    }
    add_outline_to_path();
    render();
}

void reference_canvas::add_outline_to_path()
{
    const long double left = -clip_margin;
    const long double top = -clip_margin;
    const long double right = width_ + clip_margin;
    const long double bottom = height_ + clip_margin;
    bool far = false;
    for (const point& p : outline_) {
        // One infinite or NaN vertex drops the whole stroke, as it could be neither clipped nor
        // converted to int.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        far = far || p.x < left || p.x > right || p.y < top || p.y > bottom;
    }
    const std::vector<point>* contour = &outline_;
    // The four stages alternate between the two buffers, so the result ends in outline_, where
    // contour points. An odd number of stages would leave it in clipped_.
    if (far) {
        clip_stage(outline_, clipped_, true, left, -1);
        clip_stage(clipped_, outline_, true, right, 1);
        clip_stage(outline_, clipped_, false, top, -1);
        clip_stage(clipped_, outline_, false, bottom, 1);
        // Interpolating along one axis may round a coordinate slightly past a bound applied
        // earlier on the other.
        for (point& p : outline_) {
            p.x = std::clamp(p.x, left, right);
            p.y = std::clamp(p.y, top, bottom);
        }
    }
    if (contour->empty())
        return;
    rasterizer_.move_to(to_subpixel((*contour)[0].x), to_subpixel((*contour)[0].y));
    for (std::size_t i = 1; i < contour->size(); ++i)
        rasterizer_.line_to(to_subpixel((*contour)[i].x), to_subpixel((*contour)[i].y));
}

void reference_canvas::render()
{
    if (!rasterizer_.rewind_scanlines()) {
        rasterizer_.reset();
        return;
    }
    const unsigned alpha = fill_color_.a;
    const int colour[3] = {fill_color_.r, fill_color_.g, fill_color_.b};
    scanline_.reset(rasterizer_.min_x(), rasterizer_.max_x());
    while (rasterizer_.sweep_scanline(scanline_)) {
        // Outlines may reach clip_margin pixels beyond the raster, so rows and spans are cut to it
        // here.
        const int y = scanline_.y();
        if (y < 0 || y >= height_)
            continue;
        std::uint8_t* row = rows_.row_ptr(y);
        auto span = scanline_.begin();
        for (unsigned n = scanline_.num_spans(); n > 0; --n, ++span) {
            int x = span->x;
            int len = span->len;
            const agg::int8u* covers = span->covers;
            // A span at x = -3 of length 10 skips three covers and paints 7 pixels from x = 0.
            // covers and len must be adjusted before x is zeroed.
            if (x < 0) {
                covers -= x;
                len += x;
                x = 0;
            }
            // A span wholly outside ends up with len zero or negative, and the loop below does not
            // run.
            len = std::min(len, width_ - x);
            std::uint8_t* p = row + 3 * x;
            for (int i = 0; i < len; ++i, p += 3) {
                // f is at most 255 * 255 = 65025, short of 65536, so even full coverage at alpha
                // 255 leaves a trace of the old pixel: 255 over 0 gives 253.
                const int f = static_cast<int>(covers[i] * alpha);
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<std::uint8_t>(((colour[c] - p[c]) * f + p[c] * 65536) >> 16);
            }
        }
    }
    rasterizer_.reset();
}
