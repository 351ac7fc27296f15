#include "canvas/raster_canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;
constexpr double half_pi = 1.5707963267948966;
constexpr double quarter_pi = 0.7853981633974483;
constexpr double three_half_pi = 4.71238898038469;
constexpr double five_half_pi = 7.853981633974483;

// Outlines within this many pixels of the raster go to the rasteriser as they
// are; farther ones are clipped to that frame first, which bounds the
// rasteriser's work and keeps every 1/256 value inside 32 bits.
constexpr long double clip_margin = 4096;

// static_cast<int>(v * 256), without the x87 rounding-mode switches that a
// long double to int conversion costs: convert through double (nearest) and
// step back when that rounding went past an integer away from zero. Only a
// double that is itself an integer can have come from past one, so the
// extended comparison is needed for those alone.
int to_subpixel(long double v)
{
    const long double scaled = v * 256;
    const double nearest = static_cast<double>(scaled);
    int i = static_cast<int>(nearest);
    if (static_cast<double>(i) == nearest && (scaled >= 0 ? i > scaled : i < scaled))
        i += scaled >= 0 ? -1 : 1;
    return i;
}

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
        if (a_in != b_in) {
            const long double t = on_x ? (bound - a.x) / (b.x - a.x) : (bound - a.y) / (b.y - a.y);
            out.push_back(on_x ? Point{bound, a.y + t * (b.y - a.y)} : Point{a.x + t * (b.x - a.x), bound});
        }
    }
}

}  // namespace

raster_canvas::raster_canvas(int width, int height)
    : width_(width), height_(height),
      pixels_(new std::uint8_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3]),
      cells_(width, height)
{
}

void raster_canvas::set_color(int r, int g, int b, int a)
{
    fill_color_ = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                   static_cast<std::uint8_t>(a)};
}

void raster_canvas::clear(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::uint8_t* p = pixels_.get();
    for (std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); n > 0; --n, p += 3) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
    cells_.sweep([](int) { return [](int, unsigned) {}; });
}

// Bred pictures are full of strokes far shorter and thinner than 1/256
// pixel. Every vertex is an end point plus an offset of at most |r| (a
// little more for the side offsets, whose length comes through a double
// square root), added with one rounding, so on each axis it lies between
// the rounded sums of the lower end point with -2|r| and of the upper one
// with +2|r|; truncation keeps that order. When those bounds truncate to one
// and the same 1/256 value, every vertex has it on that axis and the outline
// has no area: all its edges are vertical (or all horizontal), so in every
// cell their covers cancel and their areas, all taken at the one x, cancel
// with them. AGG then finds no coverage anywhere, and nothing changes. A
// long line of tiny strokes sits on one 1/256 column or row nearly always,
// even where it runs along a pixel edge and straddles a row of them.
bool raster_canvas::on_one_subpixel_line(long double a0, long double a1, long double reach)
{
    return to_subpixel(std::min(a0, a1) - reach) == to_subpixel(std::max(a0, a1) + reach);
}

// Strokes of a turtle picture mostly repeat the direction and thickness of
// the one before, and with them every cap angle: the cosines and sines of
// the last set of angles are kept and reused while (a, step) stays the same.
template <class Add>
void raster_canvas::trace_outline(long double x0, long double y0, long double x1, long double y1,
                                  long double thickness, bool circular_caps, long double r, long double ox,
                                  long double oy, long double dx, long double dy, Add&& add)
{
    add(x0 - ox, y0 + oy);
    if (!circular_caps) {
        add(x0 + ox, y0 - oy);
        add(x1 + ox, y1 - oy);
        add(x1 - ox, y1 + oy);
        return;
    }
    // The direction comes from double-precision atan2; the cap angles are
    // summed and compared in extended precision.
    const long double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    long double step = pi / thickness;
    if (step > quarter_pi)
        step = quarter_pi;
    // Thickness 0 or below gives the thinnest caps; a huge one is capped
    // in vertex count so the loops end.
    if (!(step > 0))
        step = quarter_pi;
    step = std::max(step, static_cast<long double>(pi) / max_cap_vertices);
    if (!(a == caps_.a && step == caps_.step)) {
        caps_.start.clear();
        caps_.end.clear();
        const long double e1 = a + three_half_pi;
        for (long double t = a + half_pi + step; t < e1; t = t + step) {
            const double td = static_cast<double>(t);
            caps_.start.push_back({std::cos(td), std::sin(td)});
        }
        const long double e2 = a + five_half_pi;
        for (long double t = e1 + step; t < e2; t = t + step) {
            const double td = static_cast<double>(t);
            caps_.end.push_back({std::cos(td), std::sin(td)});
        }
        caps_.a = a;
        caps_.step = step;
    }
    for (const cap_angles::direction& d : caps_.start)
        add(x0 + r * d.cos, y0 + r * d.sin);
    add(x1 + ox, y1 - oy);
    for (const cap_angles::direction& d : caps_.end)
        add(x1 + r * d.cos, y1 + r * d.sin);
}

void raster_canvas::stroke_segment(long double x0, long double y0, long double x1, long double y1,
                                   long double thickness, bool circular_caps)
{
    // With alpha 0 every blend gives back the old pixel.
    if (fill_color_.a == 0)
        return;
    const long double r = thickness * 0.5;
    // Every vertex lies within |r| (and rounding) of an end point. When that
    // keeps the whole outline finite and inside the clip frame, which is
    // nearly always, the vertices go straight to the 1/256 grid.
    const long double reach = std::fabs(r) + 1;
    const bool near = std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1) &&
                      std::isfinite(reach) && std::min(x0, x1) - reach >= -clip_margin &&
                      std::max(x0, x1) + reach <= width_ + clip_margin && std::min(y0, y1) - reach >= -clip_margin &&
                      std::max(y0, y1) + reach <= height_ + clip_margin;
    if (near && (on_one_subpixel_line(x0, x1, 2 * std::fabs(r)) || on_one_subpixel_line(y0, y1, 2 * std::fabs(r))))
        return;
    const long double dx = x1 - x0;
    const long double dy = y1 - y0;
    double len = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    if (len == 0)
        len = 1e-100;
    const long double ox = dy * r / len;
    const long double oy = dx * r / len;
    if (near) {
        subpixels_.clear();
        trace_outline(x0, y0, x1, y1, thickness, circular_caps, r, ox, oy, dx, dy,
                      [this](long double x, long double y) {
                          subpixels_.push_back({to_subpixel(x), to_subpixel(y)});
                      });
        add_contour_to_path();
    } else {
        outline_.clear();
        trace_outline(x0, y0, x1, y1, thickness, circular_caps, r, ox, oy, dx, dy,
                      [this](long double x, long double y) { outline_.push_back({x, y}); });
        add_outline_to_path();
        // Far or broken outlines are rare; their buffers are not kept.
        std::vector<point>().swap(outline_);
        std::vector<point>().swap(clipped_);
    }
    render();
}

void raster_canvas::release_scratch()
{
    cells_.release();
    caps_ = cap_angles{};
    std::vector<subpixel>().swap(subpixels_);
}

void raster_canvas::add_outline_to_path()
{
    const long double left = -clip_margin;
    const long double top = -clip_margin;
    const long double right = width_ + clip_margin;
    const long double bottom = height_ + clip_margin;
    bool far = false;
    for (const point& p : outline_) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        far = far || p.x < left || p.x > right || p.y < top || p.y > bottom;
    }
    if (far) {
        clip_stage(outline_, clipped_, true, left, -1);
        clip_stage(clipped_, outline_, true, right, 1);
        clip_stage(outline_, clipped_, false, top, -1);
        clip_stage(clipped_, outline_, false, bottom, 1);
        for (point& p : outline_) {
            p.x = std::clamp(p.x, left, right);
            p.y = std::clamp(p.y, top, bottom);
        }
    }
    subpixels_.clear();
    for (const point& p : outline_)
        subpixels_.push_back({to_subpixel(p.x), to_subpixel(p.y)});
    add_contour_to_path();
}

void raster_canvas::add_contour_to_path()
{
    if (subpixels_.size() < 2)
        return;
    int min_x = INT_MAX, min_y = INT_MAX, max_x = INT_MIN, max_y = INT_MIN;
    for (const subpixel& v : subpixels_) {
        min_x = std::min(min_x, v.x);
        min_y = std::min(min_y, v.y);
        max_x = std::max(max_x, v.x);
        max_y = std::max(max_y, v.y);
    }
    // Inside one pixel a contour's cell is a plain sum over its edges; a
    // few vertices keep that sum far inside an int.
    if (min_x >> 8 == max_x >> 8 && min_y >> 8 == max_y >> 8 && subpixels_.size() <= 64) {
        const int origin_x = min_x & ~255;
        int area = 0;
        subpixel a = subpixels_.back();
        for (const subpixel& b : subpixels_) {
            area += (a.x + b.x - 2 * origin_x) * (b.y - a.y);
            a = b;
        }
        cells_.one_cell(min_x >> 8, min_y >> 8, area);
        return;
    }
    cells_.begin(min_x >> 8, min_y >> 8, max_x >> 8, max_y >> 8);
    prefetch_pixels(min_x >> 8, min_y >> 8, max_x >> 8, max_y >> 8);
    // One closed contour, as AGG's move_to, line_to... and auto-close.
    for (std::size_t i = 1; i < subpixels_.size(); ++i)
        cells_.line(subpixels_[i - 1].x, subpixels_[i - 1].y, subpixels_[i].x, subpixels_[i].y);
    cells_.line(subpixels_.back().x, subpixels_.back().y, subpixels_[0].x, subpixels_[0].y);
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
    min_y = std::max(min_y, 0);
    max_y = std::min(max_y, height_ - 1);
    if (min_x > max_x || max_y - min_y >= most_rows)
        return;
    for (int y = min_y; y <= max_y; ++y) {
        const std::uint8_t* first = pixels_.get() + 3 * (static_cast<std::size_t>(y) * width_ + min_x);
        const std::uint8_t* last = pixels_.get() + 3 * (static_cast<std::size_t>(y) * width_ + max_x) + 2;
        for (const std::uint8_t* p = first; p <= last; p += line)
            __builtin_prefetch(p, 1);
        __builtin_prefetch(last, 1);
    }
}

void raster_canvas::render()
{
    const int alpha = fill_color_.a;
    const int r = fill_color_.r, g = fill_color_.g, b = fill_color_.b;
    std::uint8_t* const pixels = pixels_.get();
    const std::size_t stride = 3 * static_cast<std::size_t>(width_);
    cells_.sweep([=](int y) {
        std::uint8_t* const row = pixels + static_cast<std::size_t>(y) * stride;
        return [=](int x, unsigned coverage) {
            std::uint8_t* p = row + 3 * x;
            const int f = static_cast<int>(coverage) * alpha;
            p[0] = static_cast<std::uint8_t>(((r - p[0]) * f + p[0] * 65536) >> 16);
            p[1] = static_cast<std::uint8_t>(((g - p[1]) * f + p[1] * 65536) >> 16);
            p[2] = static_cast<std::uint8_t>(((b - p[2]) * f + p[2] * 65536) >> 16);
        };
    });
}
