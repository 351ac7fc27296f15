// Round caps decided on the 1/256 grid from enclosures of their cosines and
// sines, and clipped outlines that leave out or keep loose the cap vertices
// the clip cannot see, must give exactly the vertices of correctly rounded
// ones, and the box of those vertices.
#include "geometry/stroke_outline.h"
#include "numeric/correctly_rounded.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr long double pi = 3.141592653589793;

int on_grid(extended v) { return static_cast<int>(v * 256); }

constexpr int picture_size = 400;

struct point {
    extended x, y;
};

// Keeps the part of a convex polygon on one side of a line x = bound or
// y = bound (the side `keep` says), crossings on the line.
std::vector<point> clip_side(const std::vector<point>& in, bool on_x, extended bound, bool keep_greater)
{
    const auto kept = [&](const point& p) {
        const extended c = on_x ? p.x : p.y;
        return keep_greater ? c >= bound : c <= bound;
    };
    std::vector<point> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const point& a = in[i];
        const point& b = in[(i + 1) % in.size()];
        if (kept(a))
            out.push_back(a);
        if (kept(a) != kept(b)) {
            const extended t = on_x ? (bound - a.x) / (b.x - a.x) : (bound - a.y) / (b.y - a.y);
            out.push_back(on_x ? point{bound, a.y + t * (b.y - a.y)} : point{a.x + t * (b.x - a.x), bound});
        }
    }
    return out;
}

// The vertices of a stroke's outline, every cap angle's cosine and sine
// correctly rounded.
std::vector<point> correctly_rounded_vertices(extended x0, extended y0, extended x1, extended y1, extended thickness)
{
    const extended dx = x1 - x0, dy = y1 - y0, r = thickness * 0.5;
    double len = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    if (len == 0)
        len = 1e-100;
    const extended ox = dy * r / len, oy = dx * r / len;
    const extended a = correctly_rounded_atan2(static_cast<double>(dy), static_cast<double>(dx));
    extended step = pi / thickness;
    if (step > pi / 4 || !(step > 0))
        step = 0.7853981633974483;
    step = std::max(step, pi / max_cap_vertices);
    std::vector<point> vertices;
    const auto add = [&](extended x, extended y) { vertices.push_back({x, y}); };
    const auto add_cap = [&](extended x, extended y, extended t) {
        const sine_and_cosine d = correctly_rounded_sin_cos(static_cast<double>(t));
        add(x + r * d.cos, y + r * d.sin);
    };
    add(x0 - ox, y0 + oy);
    const extended e1 = a + 4.71238898038469;
    for (extended t = a + 1.5707963267948966 + step; t < e1; t = t + step)
        add_cap(x0, y0, t);
    add(x1 + ox, y1 - oy);
    for (extended t = e1 + step; t < a + 7.853981633974483; t = t + step)
        add_cap(x1, y1, t);
    return vertices;
}

// Those vertices clipped to the frame when they reach beyond it, on the
// 1/256 grid; a contour of fewer than two vertices is none.
std::vector<subpixel> correctly_rounded_outline(extended x0, extended y0, extended x1, extended y1,
                                                extended thickness)
{
    std::vector<point> vertices = correctly_rounded_vertices(x0, y0, x1, y1, thickness);
    const extended low = -stroke_outline::clip_margin, high = picture_size + stroke_outline::clip_margin;
    const bool far = std::any_of(vertices.begin(), vertices.end(), [&](const point& p) {
        return p.x < low || p.x > high || p.y < low || p.y > high;
    });
    if (far) {
        vertices = clip_side(clip_side(vertices, true, low, true), true, high, false);
        vertices = clip_side(clip_side(vertices, false, low, true), false, high, false);
    }
    std::vector<subpixel> out;
    for (const point& p : vertices)
        out.push_back({on_grid(std::clamp(p.x, low, high)), on_grid(std::clamp(p.y, low, high))});
    if (out.size() < 2)
        out.clear();
    return out;
}

bool on_one_line(const std::vector<subpixel>& outline)
{
    const auto same = [&](auto coordinate) {
        return std::all_of(outline.begin(), outline.end(),
                           [&](const subpixel& v) { return coordinate(v) == coordinate(outline[0]); });
    };
    return same([](const subpixel& v) { return v.x; }) || same([](const subpixel& v) { return v.y; });
}

struct stroke {
    extended x0, y0, x1, y1, thickness;
};

// Strokes near the picture may be given no outline when all their vertices
// share one 1/256 line; clipped ones, `far`, must match vertex for vertex.
void expect_correctly_rounded_caps(const char* family, const std::vector<stroke>& strokes, bool far = false)
{
    stroke_outline outline(picture_size, picture_size);
    int compared = 0;
    for (const stroke& s : strokes) {
        subpixel_box box;
        const std::vector<subpixel>& traced = outline.trace(s.x0, s.y0, s.x1, s.y1, s.thickness, true, box);
        const std::vector<subpixel> expected = correctly_rounded_outline(s.x0, s.y0, s.x1, s.y1, s.thickness);
        if (traced.empty() && !far) {
            EXPECT_TRUE(on_one_line(expected)) << family;
            continue;
        }
        ASSERT_EQ(traced.size(), expected.size()) << family;
        for (std::size_t i = 0; i < traced.size(); ++i) {
            EXPECT_EQ(traced[i].x, expected[i].x) << family << " vertex " << i;
            EXPECT_EQ(traced[i].y, expected[i].y) << family << " vertex " << i;
        }
        if (!traced.empty()) {
            const subpixel_box expected_box = box_of(expected);
            EXPECT_EQ(box.min_x, expected_box.min_x) << family;
            EXPECT_EQ(box.min_y, expected_box.min_y) << family;
            EXPECT_EQ(box.max_x, expected_box.max_x) << family;
            EXPECT_EQ(box.max_y, expected_box.max_y) << family;
        }
        ++compared;
    }
    EXPECT_GT(compared, static_cast<int>(strokes.size()) / 2) << family;
}

TEST(StrokeOutline, RoundCapsAsIfCorrectlyRounded)
{
    std::mt19937_64 engine(2026);
    const auto uniform = [&](long double lo, long double hi) {
        return lo + (hi - lo) * std::uniform_real_distribution<long double>(0, 1)(engine);
    };
    const auto random_strokes = [&](long double max_length, long double min_thick, long double max_thick) {
        std::vector<stroke> strokes;
        for (int i = 0; i < 3000; ++i) {
            const extended x0 = uniform(20, 380), y0 = uniform(20, 380);
            strokes.push_back({x0, y0, x0 + uniform(-max_length, max_length), y0 + uniform(-max_length, max_length),
                               uniform(min_thick, max_thick)});
        }
        return strokes;
    };
    expect_correctly_rounded_caps("thin", random_strokes(10, 0.01L, 4));
    expect_correctly_rounded_caps("thick", random_strokes(30, 4, 120));
    expect_correctly_rounded_caps("negative thickness", random_strokes(10, -20, -0.5L));
    expect_correctly_rounded_caps("short", random_strokes(1e-3L, 0.5L, 8));

    // One direction and thickness at many places: the cap angles are kept
    // from stroke to stroke, not their grid values.
    std::vector<stroke> parallel;
    for (int i = 0; i < 2000; ++i) {
        const extended x0 = uniform(20, 380), y0 = uniform(20, 380);
        parallel.push_back({x0, y0, x0 + 3.25L, y0 - 1.5L, i % 500 < 250 ? 2.5L : 17.0L});
    }
    expect_correctly_rounded_caps("parallel", parallel);

    // Thicknesses taken in turn from more than the enclosure keeps.
    std::vector<stroke> alternating = random_strokes(20, 0, 0);
    for (std::size_t i = 0; i < alternating.size(); ++i)
        alternating[i].thickness = 4.5L + 3 * static_cast<long double>(i % 11) + (i % 4 == 0 ? 0 : 1);
    expect_correctly_rounded_caps("alternating thicknesses", alternating);

    // A stroke of this thickness in a random direction from (x0, y0), and
    // where its start cap's first vertex lies from there.
    const auto random_direction = [&](extended thickness, point& first_cap_vertex) {
        const extended dx = uniform(-10, 10), dy = uniform(-10, 10);
        const extended a = correctly_rounded_atan2(static_cast<double>(dy), static_cast<double>(dx));
        const double angle =
            static_cast<double>(a + 1.5707963267948966 + std::min<extended>(pi / thickness, 0.7853981633974483L));
        const extended r = thickness * 0.5;
        first_cap_vertex = {r * correctly_rounded_cos(angle), r * correctly_rounded_sin(angle)};
        return stroke{0, 0, dx, dy, thickness};
    };
    const auto placed = [](stroke s, extended x0, extended y0) {
        return stroke{x0, y0, x0 + s.x1, y0 + s.y1, s.thickness};
    };

    // Every stroke placed so that one cap vertex falls on a 1/256 line or
    // within a rounding of one, where only the correctly rounded cosine or
    // sine can tell which side it lies on.
    std::vector<stroke> on_lines;
    for (int i = 0; i < 3000; ++i) {
        point offset;
        const stroke s = random_direction(uniform(0.5L, 40), offset);
        const extended line = std::floor(uniform(40, 360) * 256) / 256;
        on_lines.push_back(placed(s, line - offset.x + (i % 3 - 1) * 0x1p-60L, uniform(20, 380)));
    }
    expect_correctly_rounded_caps("cap vertices on grid lines", on_lines);

    // Outlines clipped in floating point: caps far wider than the frame, and
    // strokes from far away; the cap vertices that the clip drops unseen are
    // left out or keep their enclosures.
    std::vector<stroke> huge_caps;
    for (int i = 0; i < 60; ++i) {
        const extended x0 = uniform(-300, 700), y0 = uniform(-300, 700);
        huge_caps.push_back({x0, y0, x0 + uniform(-50, 50), y0 + uniform(-50, 50), std::pow(10.0L, uniform(3.5L, 14))});
    }
    expect_correctly_rounded_caps("huge caps", huge_caps, true);
    std::vector<stroke> from_afar;
    for (int i = 0; i < 300; ++i)
        from_afar.push_back({uniform(-1e6L, 1e6L), uniform(-1e6L, 1e6L), uniform(-100, 500), uniform(-100, 500),
                             uniform(1, 3000)});
    expect_correctly_rounded_caps("strokes from afar", from_afar, true);

    // Caps whose first vertex lies on a side of the frame or within a
    // rounding of it, where only the correctly rounded value tells whether
    // the clip keeps it.
    std::vector<stroke> on_frame;
    for (int i = 0; i < 400; ++i) {
        point offset;
        const stroke s = random_direction(uniform(200, 3000), offset);
        const extended nudge = (i % 3 - 1) * 0x1p-50L;
        on_frame.push_back(i % 2 == 0 ? placed(s, -stroke_outline::clip_margin - offset.x + nudge, uniform(0, picture_size))
                                      : placed(s, uniform(0, picture_size),
                                               picture_size + stroke_outline::clip_margin - offset.y + nudge));
    }
    expect_correctly_rounded_caps("cap vertices on the frame", on_frame, true);

    // Caps too wide for the frame whose first vertex, inside it, lies on a
    // 1/256 line or within a rounding of one.
    std::vector<stroke> clipped_on_lines;
    for (int i = 0; i < 400; ++i) {
        point offset;
        const stroke s = random_direction(uniform(8300, 20000), offset);
        const extended line = std::floor(uniform(-3000, 3000) * 256) / 256;
        clipped_on_lines.push_back(
            placed(s, line - offset.x + (i % 3 - 1) * 0x1p-50L, uniform(-2000, 2000) - offset.y));
    }
    expect_correctly_rounded_caps("clipped caps with vertices on grid lines", clipped_on_lines, true);

    // Outlines lying beyond the frame's left or top side that touch it with
    // their outermost cap vertex, or come within a rounding of it: the clip
    // keeps a sliver on the side or nothing, and only the correctly rounded
    // vertex tells which.
    std::vector<stroke> touching;
    for (int i = 0; i < 400; ++i) {
        stroke s{0, 0, uniform(-10, 10), uniform(-10, 10), uniform(200, 3000)};
        const bool on_x = i % 2 == 0;
        const std::vector<point> vertices = correctly_rounded_vertices(s.x0, s.y0, s.x1, s.y1, s.thickness);
        const point& outermost = *std::max_element(vertices.begin(), vertices.end(), [&](const point& p, const point& q) {
            return on_x ? p.x < q.x : p.y < q.y;
        });
        const extended shift = -stroke_outline::clip_margin - (on_x ? outermost.x : outermost.y) + (i % 3 - 1) * 0x1p-50L;
        (on_x ? s.x0 : s.y0) += shift;
        (on_x ? s.x1 : s.y1) += shift;
        (on_x ? s.y0 : s.x0) += picture_size / 2;
        (on_x ? s.y1 : s.x1) += picture_size / 2;
        touching.push_back(s);
    }
    expect_correctly_rounded_caps("outlines touching the frame", touching, true);

    // Caps crossing the frame's left side where the crossing lands on a
    // 1/256 line or within a rounding of it: the crossing is computed from
    // the cap vertex beyond the side, whose correctly rounded value decides
    // the crossing's grid value.
    std::vector<stroke> crossings_on_lines;
    for (int i = 0; i < 300; ++i) {
        const extended x0 = uniform(0, picture_size), y0 = uniform(0, picture_size);
        stroke s{x0, y0, x0 + uniform(-10, 10), y0 + uniform(-10, 10), uniform(9000, 30000)};
        const std::vector<point> kept = clip_side(correctly_rounded_vertices(s.x0, s.y0, s.x1, s.y1, s.thickness),
                                                  true, -stroke_outline::clip_margin, true);
        const auto crossing = std::find_if(kept.begin(), kept.end(),
                                           [](const point& p) { return p.x == -stroke_outline::clip_margin; });
        if (crossing == kept.end())
            continue;
        const extended off_line = crossing->y * 256 - std::floor(crossing->y * 256);
        s.y0 -= off_line / 256 + (i % 3 - 1) * 0x1p-50L;
        s.y1 -= off_line / 256 + (i % 3 - 1) * 0x1p-50L;
        crossings_on_lines.push_back(s);
    }
    expect_correctly_rounded_caps("crossings on grid lines", crossings_on_lines, true);

    // A few thicknesses, each met many times, so that the enclosures of
    // kept steps serve them (the steps' cap angle counts also come from the
    // step alone): thin, wide, as wide as an outline inside the frame gets,
    // and thicknesses whose caps' angle counts sit on the rounding edge
    // (pi / step an integer: only the extended sums tell). Each stroke
    // has one cap vertex, of either cap, on a 1/256 line or within a
    // rounding of one.
    const long double kept_thicknesses[] = {5.5L, 17.25L, 66.226L, 123.7L, 16, 24, 3, 1000.5L, 7999.25L};
    std::vector<stroke> kept_on_lines;
    for (int i = 0; i < 3000; ++i) {
        const extended thickness = kept_thicknesses[i % std::size(kept_thicknesses)];
        // Directions and places of few bits, so that moving a stroke moves
        // its vertices exactly.
        const extended dx = std::round(uniform(-10, 10) * 0x1p20L) * 0x1p-20L;
        const extended dy = std::round(uniform(-10, 10) * 0x1p20L) * 0x1p-20L;
        const std::vector<point> vertices = correctly_rounded_vertices(0, 0, dx, dy, thickness);
        // Either cap's vertices (the caps' counts differ by one at most).
        const std::size_t cap = vertices.size() / 2 - 1;
        const std::size_t nth = std::uniform_int_distribution<std::size_t>(0, cap - 1)(engine);
        const point& v = vertices[i % 2 == 0 ? 1 + nth : vertices.size() - 1 - nth];
        const bool on_x = i % 4 < 2;
        const extended line = std::floor(uniform(100, 300) * 256) / 256;
        const extended on_line = line - (on_x ? v.x : v.y) + (i % 3 - 1) * 0x1p-55L;
        const extended across = std::round(uniform(100, 300) * 0x1p20L) * 0x1p-20L;
        const extended x0 = on_x ? on_line : across, y0 = on_x ? across : on_line;
        kept_on_lines.push_back({x0, y0, x0 + dx, y0 + dy, thickness});
    }
    expect_correctly_rounded_caps("cap vertices of kept steps on grid lines", kept_on_lines);

    // Thin strokes (step pi/4) of one thickness, so their step is kept,
    // pointing along the x axis or close to it, where the cap angle sums
    // round (their counts then need the sums), and just far enough from it
    // that they do not; one cap vertex of each on a 1/256 line or beside it.
    std::vector<stroke> thin_along_x;
    for (int i = 0; i < 2000; ++i) {
        const extended dx = (i % 5 == 4 ? -1 : 1) * std::ldexp(uniform(1, 2), static_cast<int>(uniform(-3, 3)));
        const extended ratios[] = {0, 0x1p-7L, 0x1p-8L, 0x1p-30L, uniform(0, 0x1p-6L)};
        const extended dy = (i % 2 == 0 ? 1 : -1) * dx * ratios[i % std::size(ratios)] * (1 + (i % 7 - 3) * 0x1p-52L);
        const std::vector<point> vertices = correctly_rounded_vertices(0, 0, dx, dy, 3);
        const point& v = vertices[1 + i % 3];
        const extended line = std::floor(uniform(100, 300) * 256) / 256;
        const extended x0 = line - v.x + (i % 3 - 1) * 0x1p-55L;
        const extended y0 = std::round(uniform(100, 300) * 0x1p20L) * 0x1p-20L;
        thin_along_x.push_back({x0, y0, x0 + dx, y0 + dy, 3});
    }
    expect_correctly_rounded_caps("thin strokes along the x axis", thin_along_x);

    // Directions too small to normalise in double.
    std::vector<stroke> tiny;
    for (int i = 0; i < 200; ++i)
        tiny.push_back({0, 0, 1e-300L * uniform(-1, 1), 1e-300L * uniform(-1, 1), uniform(1, 30)});
    expect_correctly_rounded_caps("tiny directions", tiny);
}

}  // namespace
