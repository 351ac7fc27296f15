#include "geometry/stroke_outline.h"

#include "numeric/correctly_rounded.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;
constexpr double half_pi = 1.5707963267948966;
constexpr double quarter_pi = 0.7853981633974483;
constexpr double three_half_pi = 4.71238898038469;
constexpr double five_half_pi = 7.853981633974483;

// static_cast<int>(v * 256), without the x87 rounding-mode switches that a
// long double to int conversion costs: convert through double (nearest) and
// step back when that rounding went past an integer away from zero. Only a
// double that is itself an integer can have come from past one, so the
// extended comparison is needed for those alone.
int to_subpixel(extended v)
{
    const extended scaled = v * 256;
    const double nearest = static_cast<double>(scaled);
    int i = static_cast<int>(nearest);
    if (static_cast<double>(i) == nearest && (scaled >= 0 ? i > scaled : i < scaled))
        i += scaled >= 0 ? -1 : 1;
    return i;
}

// One Sutherland-Hodgman stage: keeps the part of `in` where
// sign * (coordinate - bound) <= 0 on the chosen axis.
template <class Point>
void clip_stage(const std::vector<Point>& in, std::vector<Point>& out, bool on_x, extended bound, extended sign)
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
            const extended t = on_x ? (bound - a.x) / (b.x - a.x) : (bound - a.y) / (b.y - a.y);
            out.push_back(on_x ? Point{bound, a.y + t * (b.y - a.y)} : Point{a.x + t * (b.x - a.x), bound});
        }
    }
}

}  // namespace

// Bred pictures are full of strokes far shorter and thinner than 1/256
// pixel. Every vertex is an end point plus an offset of at most |r| (a
// little more for the side offsets, whose length comes through a double
// square root), added with one rounding, so on each axis it lies between
// the rounded sums of the lower end point with -2|r| and of the upper one
// with +2|r|; truncation keeps that order. When those bounds truncate to one
// and the same 1/256 value, every vertex has it on that axis and the outline
// has no area: all its edges are vertical (or all horizontal), so in every
// cell their covers cancel and their areas, all taken at the one x, cancel
// with them. The rasteriser then finds no coverage anywhere, and nothing
// changes. A long line of tiny strokes sits on one 1/256 column or row
// nearly always, even where it runs along a pixel edge and straddles a row
// of them.
bool stroke_outline::on_one_subpixel_line(extended a0, extended a1, extended reach)
{
    return to_subpixel(std::min(a0, a1) - reach) == to_subpixel(std::max(a0, a1) + reach);
}

// Strokes of a turtle picture mostly repeat the direction and thickness of
// the one before, and with them every cap angle: the cosines and sines of
// the last set of angles are kept and reused while (a, step) stays the same.
template <class Add>
void stroke_outline::trace_vertices(extended x0, extended y0, extended x1, extended y1,
                                  extended thickness, bool circular_caps, extended r, extended ox,
                                  extended oy, extended dx, extended dy, Add&& add)
{
    add(x0 - ox, y0 + oy);
    if (!circular_caps) {
        add(x0 + ox, y0 - oy);
        add(x1 + ox, y1 - oy);
        add(x1 - ox, y1 + oy);
        return;
    }
    // The direction comes from the correctly rounded double atan2; the cap
    // angles are summed and compared in extended precision.
    const extended a = correctly_rounded_atan2(static_cast<double>(dy), static_cast<double>(dx));
    extended step = pi / thickness;
    if (step > quarter_pi)
        step = quarter_pi;
    // Thickness 0 or below gives the thinnest caps; a huge one is capped
    // in vertex count so the loops end.
    if (!(step > 0))
        step = quarter_pi;
    step = std::max(step, static_cast<extended>(pi) / max_cap_vertices);
    if (!(a == caps_.a && step == caps_.step)) {
        caps_.start.clear();
        caps_.end.clear();
        const extended e1 = a + three_half_pi;
        for (extended t = a + half_pi + step; t < e1; t = t + step) {
            const sine_and_cosine both = correctly_rounded_sin_cos(static_cast<double>(t));
            caps_.start.push_back({both.cos, both.sin});
        }
        const extended e2 = a + five_half_pi;
        for (extended t = e1 + step; t < e2; t = t + step) {
            const sine_and_cosine both = correctly_rounded_sin_cos(static_cast<double>(t));
            caps_.end.push_back({both.cos, both.sin});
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

const std::vector<subpixel>& stroke_outline::trace(extended x0, extended y0, extended x1, extended y1,
                                                   extended thickness, bool circular_caps)
{
    contour_.clear();
    const extended r = thickness * 0.5;
    // Every vertex lies within |r| (and rounding) of an end point. When that
    // keeps the whole outline finite and inside the clip frame, which is
    // nearly always, the vertices go straight to the 1/256 grid.
    const extended reach = extended_fabs(r) + 1;
    const bool near = extended_isfinite(x0) && extended_isfinite(y0) && extended_isfinite(x1) &&
                      extended_isfinite(y1) && extended_isfinite(reach) && std::min(x0, x1) - reach >= -clip_margin &&
                      std::max(x0, x1) + reach <= width_ + clip_margin && std::min(y0, y1) - reach >= -clip_margin &&
                      std::max(y0, y1) + reach <= height_ + clip_margin;
    if (near &&
        (on_one_subpixel_line(x0, x1, 2 * extended_fabs(r)) || on_one_subpixel_line(y0, y1, 2 * extended_fabs(r))))
        return contour_;
    const extended dx = x1 - x0;
    const extended dy = y1 - y0;
    double len = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    if (len == 0)
        len = 1e-100;
    const extended ox = dy * r / len;
    const extended oy = dx * r / len;
    if (near) {
        trace_vertices(x0, y0, x1, y1, thickness, circular_caps, r, ox, oy, dx, dy,
                       [this](extended x, extended y) { contour_.push_back({to_subpixel(x), to_subpixel(y)}); });
    } else {
        outline_.clear();
        trace_vertices(x0, y0, x1, y1, thickness, circular_caps, r, ox, oy, dx, dy,
                       [this](extended x, extended y) { outline_.push_back({x, y}); });
        clip_outline_to_contour();
        // Far or broken outlines are rare; their buffers are not kept.
        std::vector<point>().swap(outline_);
        std::vector<point>().swap(clipped_);
    }
    if (contour_.size() < 2)
        contour_.clear();
    return contour_;
}

void stroke_outline::release()
{
    caps_ = cap_angles{};
    std::vector<subpixel>().swap(contour_);
}

void stroke_outline::clip_outline_to_contour()
{
    const extended left = -clip_margin;
    const extended top = -clip_margin;
    const extended right = width_ + clip_margin;
    const extended bottom = height_ + clip_margin;
    bool far = false;
    for (const point& p : outline_) {
        if (!extended_isfinite(p.x) || !extended_isfinite(p.y))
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
    for (const point& p : outline_)
        contour_.push_back({to_subpixel(p.x), to_subpixel(p.y)});
}
