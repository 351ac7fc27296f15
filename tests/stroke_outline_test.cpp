// Round caps decided on the 1/256 grid from enclosures of their cosines and
// sines must give exactly the vertices of correctly rounded ones.
#include "geometry/stroke_outline.h"
#include "numeric/correctly_rounded.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr long double pi = 3.141592653589793;

int on_grid(extended v) { return static_cast<int>(v * 256); }

// The outline of a stroke inside the frame, every cap angle's cosine and
// sine correctly rounded.
std::vector<subpixel> correctly_rounded_outline(extended x0, extended y0, extended x1, extended y1,
                                                extended thickness)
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
    std::vector<subpixel> out;
    const auto add = [&](extended x, extended y) { out.push_back({on_grid(x), on_grid(y)}); };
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

void expect_correctly_rounded_caps(const char* family, const std::vector<stroke>& strokes)
{
    stroke_outline outline(400, 400);
    int compared = 0;
    for (const stroke& s : strokes) {
        const std::vector<subpixel>& traced = outline.trace(s.x0, s.y0, s.x1, s.y1, s.thickness, true);
        const std::vector<subpixel> expected = correctly_rounded_outline(s.x0, s.y0, s.x1, s.y1, s.thickness);
        if (traced.empty()) {
            EXPECT_TRUE(on_one_line(expected)) << family;
            continue;
        }
        ASSERT_EQ(traced.size(), expected.size()) << family;
        for (std::size_t i = 0; i < traced.size(); ++i) {
            EXPECT_EQ(traced[i].x, expected[i].x) << family << " vertex " << i;
            EXPECT_EQ(traced[i].y, expected[i].y) << family << " vertex " << i;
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

    // Every stroke placed so that one cap vertex falls on a 1/256 line or
    // within a rounding of one, where only the correctly rounded cosine or
    // sine can tell which side it lies on.
    std::vector<stroke> on_lines;
    for (int i = 0; i < 3000; ++i) {
        stroke s{0, uniform(20, 380), 0, 0, uniform(0.5L, 40)};
        const extended dx = uniform(-10, 10), dy = uniform(-10, 10);
        const extended a = correctly_rounded_atan2(static_cast<double>(dy), static_cast<double>(dx));
        const double first_cap_angle = static_cast<double>(a + 1.5707963267948966 + std::min<extended>(pi / s.thickness, 0.7853981633974483L));
        const extended r = s.thickness * 0.5;
        const extended line = std::floor(uniform(40, 360) * 256) / 256;
        s.x0 = line - r * correctly_rounded_cos(first_cap_angle) + (i % 3 - 1) * 0x1p-60L;
        s.x1 = s.x0 + dx;
        s.y1 = s.y0 + dy;
        on_lines.push_back(s);
    }
    expect_correctly_rounded_caps("cap vertices on grid lines", on_lines);

    // Directions too small to normalise in double.
    std::vector<stroke> tiny;
    for (int i = 0; i < 200; ++i)
        tiny.push_back({0, 0, 1e-300L * uniform(-1, 1), 1e-300L * uniform(-1, 1), uniform(1, 30)});
    expect_correctly_rounded_caps("tiny directions", tiny);
}

}  // namespace
