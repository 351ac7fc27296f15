#include "geometry/stroke_outline.h"

#include "numeric/correctly_rounded.h"
#include "numeric/double_pair.h"
#include "numeric/pi.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// static_cast<int>(v * subpixel_scale), without the x87 rounding-mode
// switches that an extended to int conversion costs: convert through double
// (nearest) and step back when that rounding went past an integer away from
// zero. Only a double that is itself an integer can have come from past one,
// so the extended comparison is needed for those alone.
int to_subpixel(extended v)
{
    const extended scaled = v * subpixel_scale;
    const double nearest = static_cast<double>(scaled);
    int i = static_cast<int>(nearest);
    if (static_cast<double>(i) == nearest && (scaled >= 0 ? i > scaled : i < scaled))
        i += scaled >= 0 ? -1 : 1;
    return i;
}

// Whether both lanes of a comparison hold.
inline bool both(mask_pair m)
{
#if defined(__SSE2__)
    return _mm_movemask_pd(reinterpret_cast<__m128d>(m)) == 3;
#else
    return (m[0] & m[1]) != 0;
#endif
}

// The 1/256 value of a cap vertex, to_subpixel(p + r c) with p and r in
// extended precision and c a correctly rounded cosine or sine, from doubles
// alone: p + r c' in double, c' within cap_enclosure::error of c, lies
// within `slack` / 256 of the extended result (4 units of 2^-53 of |p| + |r|
// for the conversions and roundings, |r| times the enclosure's error, both
// doubled against the roundings of the bound itself). When no multiple of
// 1/256 lies that close, both truncate alike.
class grid_estimate {
public:
    // For a stroke from p0 to p1, its end points rounded to double (the
    // largest magnitude among those is the end points' largest, rounded:
    // rounding keeps order).
    grid_estimate(double_pair p0, double_pair p1, extended r)
        : r_(static_cast<double>(r))
    {
        const double farthest =
            std::max(std::max(std::fabs(p0[0]), std::fabs(p1[0])), std::max(std::fabs(p0[1]), std::fabs(p1[1])));
        slack_ = subpixel_scale * ((farthest + std::fabs(r_)) * 0x1p-50 + std::fabs(r_) * (2 * cap_enclosure::error));
    }

    // Cap vertices p + r (c, s), from index i on, into out[i], ..., for as
    // long as the estimate decides both coordinates: the index of the first
    // it cannot, or `count`.
    // low and high take in each such vertex's p + r (c', s') on the 1/256
    // grid, which truncates as the vertex does. directions.at(i) gives
    // (c', s').
    template <class Directions>
    std::size_t decided(const Directions& directions, double_pair p, subpixel* out, std::size_t i,
                        std::size_t count, double_pair& low, double_pair& high) const
    {
        // Locals, which no store to `out` can change, so they stay in
        // registers.
        const double_pair r = {r_, r_};
        const double_pair slack = {slack_, slack_};
        // All bits but the sign's.
        const mask_pair magnitude = {0x7fffffffffffffff, 0x7fffffffffffffff};
        double_pair lowest = low, highest = high;
        for (; i < count; ++i) {
            const double_pair scaled = (p + r * directions.at(i)) * subpixel_scale;
            // The nearest integers, |scaled| being far below 2^51.
            const double_pair nearest = (scaled + 0x1.8p52) - 0x1.8p52;
            const auto off = reinterpret_cast<double_pair>(reinterpret_cast<mask_pair>(scaled - nearest) & magnitude);
            if (!both(off > slack)) [[unlikely]]
                break;
            const int_pair truncated = __builtin_convertvector(scaled, int_pair);
            out[i] = {truncated[0], truncated[1]};
            lowest = scaled < lowest ? scaled : lowest;
            highest = scaled > highest ? scaled : highest;
        }
        low = lowest;
        high = highest;
        return i;
    }

private:
    double r_;
    double slack_;
};

// The angle between a round cap's vertices: pi / thickness, at most pi / 4
// (also for thickness 0 or below) and at least pi / max_cap_vertices, so a
// huge thickness still gives a bounded polygon.
extended cap_step(extended thickness)
{
    extended step = pi / thickness;
    if (step > quarter_pi)
        step = quarter_pi;
    if (!(step > 0))
        step = quarter_pi;
    return std::max(step, static_cast<extended>(pi) / max_cap_vertices);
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

template <class Vertex, class Corner>
void stroke_outline::trace_corners(extended x0, extended y0, extended x1, extended y1, extended ox, extended oy,
                                   std::vector<Vertex>& out, Corner&& corner)
{
    // Room for the clipping stages too, which add a vertex each at most.
    constexpr std::size_t clip_room = 4;
    out.reserve(4 + clip_room);
    out.push_back(corner(x0 - ox, y0 + oy));
    out.push_back(corner(x0 + ox, y0 - oy));
    out.push_back(corner(x1 + ox, y1 - oy));
    out.push_back(corner(x1 - ox, y1 + oy));
}

// The direction comes from the correctly rounded double atan2; the cap
// angles are summed and compared in extended precision.
void stroke_outline::sum_cap_angles(double dx, double dy, extended step, cap_angles& caps)
{
    const extended a = correctly_rounded_atan2(dy, dx);
    // Each cap has about pi / step angles; growing to them step by step
    // would copy a huge cap's many times.
    const auto most_angles = static_cast<std::size_t>(static_cast<double>(pi / step)) + 2;
    const auto add_angles = [&](cap_angles::cap& angles, extended from, extended end) {
        if (angles.room.size() < most_angles)
            angles.room.resize(most_angles);
        std::size_t count = 0;
        // In a loop without calls, so that the extended sum stays in a
        // register.
        for (extended t = from; t < end; t = t + step) {
            if (count == angles.room.size()) [[unlikely]]
                angles.room.resize(2 * count + 1);
            angles.room.data()[count++] = static_cast<double>(t);
        }
        angles.count = count;
    };
    const extended e1 = a + three_half_pi;
    add_angles(caps.start, a + half_pi + step, e1);
    add_angles(caps.end, e1 + step, a + five_half_pi);
}

// Every stroke up to 4 pixels thick has the step pi/4, where q is exactly 4
// (3 pi/2 - pi/2 and 5 pi/2 - 3 pi/2 are both 4 times the double pi/4, as
// pi.h's doubles are), so the count hangs on the sums' roundings; but when
// |a| >= 2^-8 there are none. Every sum is then a multiple of the unit of a
// (at least 2^-60) below 16, which 64 bits hold: the fourth sum of each cap
// equals its bound, rounded exactly too, and each cap has 3 angles. A
// direction more than 2^-7 from the positive x axis (or pointing left) has
// |a| above atan(2^-7) > 2^-8.
bool stroke_outline::exact_cap_counts(extended step, double dx, double dy, std::size_t& start, std::size_t& end)
{
    if (!(step == quarter_pi && (dx < 0 || std::fabs(dy) > 0x1p-7 * std::fabs(dx))))
        return false;
    start = 3;
    end = 3;
    return true;
}

void stroke_outline::trace_near_round_caps(working_storage& storage, extended x0, extended y0, extended x1,
                                           extended y1, extended thickness, extended ox, extended oy, extended dx,
                                           extended dy, subpixel_box& box)
{
    cap_angles& caps = storage.caps;
    const double dx_double = static_cast<double>(dx);
    const double dy_double = static_cast<double>(dy);
    if (!(thickness == caps.thickness)) {
        caps.thickness = thickness;
        caps.step = cap_step(thickness);
    }
    const extended step = caps.step;
    caps.enclosure.set_direction(dx_double, dy_double, step);
    const bool enclosing = caps.enclosure.enclosing();
    // The angles themselves are needed only where the enclosures are not,
    // or cannot tell a vertex, or the counts depend on the sums' roundings.
    bool summed = !enclosing || !(caps.enclosure.counts(caps.start.count, caps.end.count) ||
                                  exact_cap_counts(step, dx_double, dy_double, caps.start.count, caps.end.count));
    if (summed)
        sum_cap_angles(dx_double, dy_double, step, caps);

    const extended r = thickness * 0.5;
    const double_pair start = {static_cast<double>(x0), static_cast<double>(y0)};
    const double_pair end = {static_cast<double>(x1), static_cast<double>(y1)};
    const grid_estimate estimate(start, end, r);
    std::vector<subpixel>& contour = storage.contour;
    contour.resize(caps.start.count + caps.end.count + 2);
    subpixel* out = contour.data();
    const auto on_grid = [](extended x, extended y) { return subpixel{to_subpixel(x), to_subpixel(y)}; };
    // A vertex the estimate cannot decide, from the correctly rounded
    // cosine and sine.
    const auto exact_vertex = [&](extended x, extended y, const cap_angles::cap& cap, std::size_t index) {
        if (!summed) {
            sum_cap_angles(dx_double, dy_double, step, caps);
            summed = true;
        }
        const sine_and_cosine exact = correctly_rounded_sin_cos(cap.room[index]);
        return on_grid(x + r * exact.cos, y + r * exact.sin);
    };
    // The box's corners so far, as doubles on the 1/256 grid.
    double_pair low, high;
    const auto take = [&](subpixel v) {
        const double_pair grid = {static_cast<double>(v.x), static_cast<double>(v.y)};
        low = grid < low ? grid : low;
        high = grid > high ? grid : high;
    };
    const auto add_cap = [&](extended x, extended y, double_pair p, const cap_angles::cap& cap,
                             const auto& directions) {
        const std::size_t count = cap.count;
        subpixel* const vertex = out;
        for (std::size_t i = estimate.decided(directions, p, vertex, 0, count, low, high); i < count;
             i = estimate.decided(directions, p, vertex, i + 1, count, low, high)) {
            vertex[i] = exact_vertex(x, y, cap, i);
            take(vertex[i]);
        }
        out += count;
    };
    // Each angle enclosed alone, where the step keeps no enclosures.
    struct alone {
        const double* angles;
        double_pair at(std::size_t i) const
        {
            double c, s;
            cap_enclosure::enclose_alone(angles[i], c, s);
            return double_pair{c, s};
        }
    };
    const subpixel first = on_grid(x0 - ox, y0 + oy);
    *out++ = first;
    low = high = double_pair{static_cast<double>(first.x), static_cast<double>(first.y)};
    if (enclosing)
        add_cap(x0, y0, start, caps.start, caps.enclosure.cap(false, caps.start.count));
    else
        add_cap(x0, y0, start, caps.start, alone{caps.start.room.data()});
    *out = on_grid(x1 + ox, y1 - oy);
    take(*out++);
    if (enclosing)
        add_cap(x1, y1, end, caps.end, caps.enclosure.cap(true, caps.end.count));
    else
        add_cap(x1, y1, end, caps.end, alone{caps.end.room.data()});
    // Truncation keeps the order of the values it truncates.
    const int_pair box_low = __builtin_convertvector(low, int_pair);
    const int_pair box_high = __builtin_convertvector(high, int_pair);
    box = {box_low[0], box_low[1], box_high[0], box_high[1]};
}

const std::vector<subpixel>& stroke_outline::trace(extended x0, extended y0, extended x1, extended y1,
                                                   extended thickness, bool circular_caps)
{
    subpixel_box box;
    return trace(x0, y0, x1, y1, thickness, circular_caps, box);
}

const std::vector<subpixel>& stroke_outline::trace(extended x0, extended y0, extended x1, extended y1,
                                                   extended thickness, bool circular_caps, subpixel_box& box)
{
    working_storage& storage = this_threads_storage();
    // Each way of tracing sizes the contour; a round-capped outline inside
    // the frame writes over what the last one left, not cleared first.
    std::vector<subpixel>& contour = storage.contour;
    const extended r = thickness * 0.5;
    // Every vertex lies within |r| (and rounding) of an end point. When that
    // keeps the whole outline finite and inside the clip frame, which is
    // nearly always, the vertices go straight to the 1/256 grid.
    const extended reach = extended_fabs(r) + 1;
    const bool near = extended_isfinite(x0) && extended_isfinite(y0) && extended_isfinite(x1) && extended_isfinite(y1) &&
                      extended_isfinite(reach) && std::min(x0, x1) - reach >= -clip_margin &&
                      std::max(x0, x1) + reach <= width_ + clip_margin && std::min(y0, y1) - reach >= -clip_margin &&
                      std::max(y0, y1) + reach <= height_ + clip_margin;
    // From this half thickness (1/512 pixel and a rounding) up, the bounds
    // that on_one_subpixel_line truncates lie more than 2/256 apart on
    // either axis, which never truncate alike, not even across zero.
    constexpr extended never_on_one_line = 0x1p-9 + 0x1p-40;
    if (near && extended_fabs(r) < never_on_one_line &&
        (on_one_subpixel_line(x0, x1, 2 * extended_fabs(r)) || on_one_subpixel_line(y0, y1, 2 * extended_fabs(r)))) {
        contour.clear();
        return contour;
    }
    const extended dx = x1 - x0;
    const extended dy = y1 - y0;
    double len = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    if (len == 0)
        len = 1e-100;
    const extended ox = dy * r / len;
    const extended oy = dx * r / len;
    if (near && circular_caps) {
        trace_near_round_caps(storage, x0, y0, x1, y1, thickness, ox, oy, dx, dy, box);
        return contour;
    }
    contour.clear();
    if (near) {
        trace_corners(x0, y0, x1, y1, ox, oy, contour,
                      [](extended x, extended y) { return subpixel{to_subpixel(x), to_subpixel(y)}; });
    } else if (circular_caps) {
        if (trace_far_round_caps(storage, x0, y0, x1, y1, thickness, ox, oy, dx, dy))
            clip_outline_to_contour(storage);
    } else {
        storage.outline.clear();
        trace_corners(x0, y0, x1, y1, ox, oy, storage.outline, [](extended x, extended y) { return point{x, y}; });
        clip_outline_to_contour(storage);
    }
    if (contour.size() < 2)
        contour.clear();
    if (!contour.empty())
        box = box_of(contour);
    return contour;
}

stroke_outline::working_storage& stroke_outline::this_threads_storage()
{
    thread_local working_storage storage;
    return storage;
}

void stroke_outline::release() { this_threads_storage() = working_storage{}; }

// An outline reaching beyond the clip frame is clipped one frame side after
// another (clip_outline_to_contour), and only some of its vertices can
// change the result. A vertex that lies, with both neighbours, within the
// sides before one side and beyond that side comes to that side beside the
// same neighbours and leaves with no crossing computed from it: only its
// side is ever asked of it. Dropping such vertices from the polygon changes
// nothing either (its neighbours, joined, lie beyond that side too, so no
// stage computes a crossing on the joining edge), and a huge cap far outside
// the picture is mostly such vertices. So a round cap is traced in three
// tiers, each with a bound on its distance from the correctly rounded
// vertex, and a vertex moves to the next tier only while its side, or its
// 1/256 value, is not yet certain within that bound:
// - rough: cosines and sines by rotating the first angle's enclosure by the
//   step's, within 2^-32 after the at most 16,384 steps of a cap (each
//   rotation adds the step's enclosure error, 2^-46, and a few roundings;
//   the extended angle sums drift from the rotated angle by under 2^-40),
//   taken as 2^-24;
// - loose: enclose_alone, within cap_enclosure::error (2^-45), taken as
//   2^-44;
// - correctly rounded.
// A vertex fl(x + fl(r c')) lies within |r| times the cosine's bound plus
// (|x| + |r|) 2^-60 of fl(x + fl(r c)) (one rounding of 2^-64 for each
// product and sum); the bounds below double that second term for the
// stroke's largest |x|, and add a floor for underflow, which also covers
// rounding the vertex plus or minus the bound. A vertex is on one side of a
// frame line, whichever value it turns out to have, when its value minus or
// plus the bound is strictly there.
// Rough vertices dropped unseen leave the polygon. Loose ones keep their
// value when dropped unseen from what is left, or when they and both
// neighbours lie within all four sides and both ends of the bound truncate
// alike on each axis (they come through as they are, and only their 1/256
// values are taken). Vertices beyond half the extended range (2^16383 of
// 2^16384) go straight to the correctly rounded tier: there, that might
// overflow where a loose value does not.
bool stroke_outline::trace_far_round_caps(working_storage& storage, extended x0, extended y0, extended x1,
                                          extended y1, extended thickness, extended ox, extended oy, extended dx,
                                          extended dy) const
{
    const point corners[2] = {{x0 - ox, y0 + oy}, {x1 + ox, y1 - oy}};
    // A non-finite corner empties the outline, as clip_outline_to_contour
    // would.
    for (const point& corner : corners)
        if (!extended_isfinite(corner.x) || !extended_isfinite(corner.y))
            return false;
    const extended r = thickness * 0.5;
    const extended r_magnitude = extended_fabs(r);
    const extended farthest =
        std::max(std::max(extended_fabs(x0), extended_fabs(x1)), std::max(extended_fabs(y0), extended_fabs(y1)));
    const extended rounding = (farthest + r_magnitude) * 0x1p-59 + 0x1p-1000;
    const extended rough_error = r_magnitude * 0x1p-23 + rounding;
    const extended loose_error = r_magnitude * 0x1p-43 + rounding;
    static const extended finite_room = [] {
        extended room = 0x1p1000;
        for (int squaring = 0; squaring < 4; ++squaring)
            room = room * room;
        return room * 0x1p383;
    }();
    const extended left = -clip_margin, right = width_ + clip_margin;
    const extended top = -clip_margin, bottom = height_ + clip_margin;
    // Bit s set when clearly within side s, bit 4 + s when clearly beyond it
    // (side 0 keeps x >= left, 1 x <= right, 2 y >= top, 3 y <= bottom).
    const auto sides_of = [&](const point& p, extended error) {
        if (!(extended_fabs(p.x) + error < finite_room && extended_fabs(p.y) + error < finite_room))
            return std::uint8_t{0};
        const extended x_low = p.x - error, x_high = p.x + error;
        const extended y_low = p.y - error, y_high = p.y + error;
        return static_cast<std::uint8_t>((x_low > left) | (x_high < right) << 1 | (y_low > top) << 2 |
                                         (y_high < bottom) << 3 | (x_high < left) << 4 | (x_low > right) << 5 |
                                         (y_high < top) << 6 | (y_low > bottom) << 7);
    };
    // Whether a vertex whose sides, and-ed with both neighbours', are
    // `around` is dropped unseen: the sides all three lie clearly within,
    // counted from the first, end at one they lie beyond.
    const auto dropped_unseen = [](unsigned around) {
        const int within = std::countr_one(around & 15);
        return (around >> 4 & ((2u << within) - 1)) != 0;
    };

    // Every vertex in order, the corners exact and the cap vertices rough.
    const double dx_double = static_cast<double>(dx);
    const double dy_double = static_cast<double>(dy);
    const extended a = correctly_rounded_atan2(dy_double, dx_double);
    const extended step = cap_step(thickness);
    std::vector<far_vertex>& all = storage.far_vertices;
    all.clear();
    // Each cap has about pi / step angles; growing to them step by step
    // would copy a huge cap's many times.
    all.reserve(2 * (static_cast<std::size_t>(static_cast<double>(pi / step)) + 2) + 2);
    const auto add_cap = [&](extended first, extended end, int centre) {
        double c, s, step_cos, step_sin;
        cap_enclosure::enclose_alone(static_cast<double>(first), c, s);
        cap_enclosure::enclose_alone(static_cast<double>(step), step_cos, step_sin);
        const point& p = centre == 0 ? point{x0, y0} : point{x1, y1};
        for (extended t = first; t < end; t = t + step) {
            all.push_back({static_cast<double>(t), sides_of({p.x + r * c, p.y + r * s}, rough_error), centre});
            const double next_c = c * step_cos - s * step_sin;
            s = s * step_cos + c * step_sin;
            c = next_c;
        }
    };
    const extended e1 = a + three_half_pi;
    const extended e2 = a + five_half_pi;
    all.push_back({0, sides_of(corners[0], 0), -1});
    add_cap(a + half_pi + step, e1, 0);
    all.push_back({0, sides_of(corners[1], 0), -2});
    add_cap(e1 + step, e2, 1);

    // What is left, the cap vertices loose.
    std::vector<point>& outline = storage.outline;
    std::vector<loose_vertex>& loose = storage.loose;
    std::vector<std::uint8_t>& sides = storage.vertex_sides;
    outline.clear();
    loose.clear();
    sides.clear();
    const std::size_t n = all.size();
    for (std::size_t i = 0; i < n; ++i) {
        const far_vertex& v = all[i];
        if (v.centre < 0) {
            outline.push_back(corners[-1 - v.centre]);
            sides.push_back(v.sides);
            continue;
        }
        if (dropped_unseen(all[i == 0 ? n - 1 : i - 1].sides & v.sides & all[i + 1 == n ? 0 : i + 1].sides))
            continue;
        loose_vertex l{outline.size(), v.centre == 0 ? x0 : x1, v.centre == 0 ? y0 : y1, v.angle, 0, 0};
        cap_enclosure::enclose_alone(v.angle, l.cos, l.sin);
        outline.push_back({l.x + r * l.cos, l.y + r * l.sin});
        sides.push_back(sides_of(outline.back(), loose_error));
        loose.push_back(l);
    }

    // Then correctly rounded where still needed. A vertex rounded correctly
    // keeps the sides found from its loose value and bound, which hold for
    // it too, so its neighbours decide alike before and after.
    const std::size_t m = outline.size();
    for (const loose_vertex& l : loose) {
        const std::size_t i = l.index;
        const unsigned around = sides[i == 0 ? m - 1 : i - 1] & sides[i] & sides[i + 1 == m ? 0 : i + 1];
        if (dropped_unseen(around))
            continue;
        const point& p = outline[i];
        if ((around & 15) == 15 && to_subpixel(p.x - loose_error) == to_subpixel(p.x + loose_error) &&
            to_subpixel(p.y - loose_error) == to_subpixel(p.y + loose_error))
            continue;
        const sine_and_cosine exact = correctly_rounded_sin_cos(l.angle);
        outline[i] = {l.x + r * exact.cos, l.y + r * exact.sin};
    }
    return true;
}

void stroke_outline::clip_outline_to_contour(working_storage& storage) const
{
    std::vector<point>& outline = storage.outline;
    std::vector<point>& clipped = storage.clipped;
    const extended left = -clip_margin;
    const extended top = -clip_margin;
    const extended right = width_ + clip_margin;
    const extended bottom = height_ + clip_margin;
    bool far = false;
    for (const point& p : outline) {
        if (!extended_isfinite(p.x) || !extended_isfinite(p.y))
            return;
        far = far || p.x < left || p.x > right || p.y < top || p.y > bottom;
    }
    if (far) {
        clipped.reserve(outline.capacity());
        clip_stage(outline, clipped, true, left, -1);
        clip_stage(clipped, outline, true, right, 1);
        clip_stage(outline, clipped, false, top, -1);
        clip_stage(clipped, outline, false, bottom, 1);
        for (point& p : outline) {
            p.x = std::clamp(p.x, left, right);
            p.y = std::clamp(p.y, top, bottom);
        }
    }
    storage.contour.reserve(outline.size());
    for (const point& p : outline)
        storage.contour.push_back({to_subpixel(p.x), to_subpixel(p.y)});
}
