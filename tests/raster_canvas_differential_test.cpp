// The fast raster_canvas against the plain reference_canvas: the same seeded
// strokes drawn both ways must leave byte-identical rasters.
#include "lsystem/turtle.h"
#include "raster/raster_canvas.h"
#include "reference/reference_canvas.h"
#include "variation/breed.h"
#include "variation/random_genome.h"
#include "variation/rnd2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Largest absolute difference between corresponding bytes of two rasters.
int largest_difference(const raster_canvas& fast, const reference_canvas& plain)
{
    const int n = fast.raster_width() * fast.raster_height() * 3;
    int largest = 0;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, std::abs(fast.pixels()[i] - plain.pixels()[i]));
    return largest;
}

std::vector<std::uint8_t> snapshot(const raster_canvas& canvas)
{
    const std::uint8_t* p = canvas.pixels();
    return {p, p + static_cast<std::size_t>(canvas.raster_width()) * canvas.band_rows() * 3};
}

struct stroke_family {
    const char* name;
    int width, height;
    long double min_pos, max_pos;      // end points drawn in this range (both axes)
    long double max_length;            // second end point within this of the first; 0 = same point
    long double min_thick, max_thick;
    int round;                         // 0 flat, 1 round, 2 either
    bool opaque_too = false;           // every other stroke fully opaque
};

const stroke_family families[] = {
    {"thin", 97, 61, -3, 100, 40, 0.01L, 1.5L, 2},
    {"thick", 120, 120, -20, 140, 60, 4, 70, 2},
    {"round caps", 64, 64, 0, 64, 20, 2, 24, 1},
    {"flat ends", 64, 64, 0, 64, 20, 0.5L, 24, 0},
    {"partly outside", 50, 40, -40, 90, 80, 1, 30, 2},
    {"wholly outside", 30, 30, -300, -31, 50, 1, 30, 2},
    {"sub-pixel", 8, 8, 3, 5, 0.3L, 0.001L, 0.9L, 2},
    {"below 1/256", 6, 6, -0.01L, 6, 0.006L, 1e-6L, 0.006L, 2},
    {"zero length", 40, 40, 0, 40, 0, 0, 20, 2},
    {"tiny raster", 1, 1, -2, 3, 3, 0.1L, 4, 2},
    {"gallery cell", 238, 238, 0, 238, 16, 0.2L, 12, 2},
    {"far ends", 64, 64, -1e7L, 1e7L, 2e7L, 1, 40, 2},
    {"huge thickness", 48, 48, -10, 58, 30, 100, 5000, 2},
    // Rows wide enough to be swept as two runs with one coverage between,
    // reaching past every side of the raster.
    {"wide, some opaque", 300, 200, -80, 380, 150, 40, 180, 2, true},
    {"thin to wide, some opaque", 256, 96, -30, 286, 220, 0.3L, 90, 2, true},
};

// The family's 600 seeded strokes over its seeded background.
template <class Canvas>
void draw_family(const stroke_family& f, Canvas& canvas)
{
    std::mt19937_64 engine(12345);
    const auto uniform = [&](long double lo, long double hi) {
        return lo + (hi - lo) * std::uniform_real_distribution<long double>(0, 1)(engine);
    };
    const int background = static_cast<int>(engine() % 256);
    canvas.clear(background, 255 - background, 128);
    for (int i = 0; i < 600; ++i) {
        const int r = engine() % 256, g = engine() % 256, b = engine() % 256;
        const int a = f.opaque_too && i % 2 == 0 ? (engine(), 255) : static_cast<int>(engine() % 256);
        const long double x0 = uniform(f.min_pos, f.max_pos), y0 = uniform(f.min_pos, f.max_pos);
        const long double x1 = x0 + uniform(-f.max_length, f.max_length);
        const long double y1 = y0 + uniform(-f.max_length, f.max_length);
        const long double thickness = uniform(f.min_thick, f.max_thick);
        const bool round = f.round == 2 ? engine() % 2 == 1 : f.round == 1;
        canvas.set_color(r, g, b, a);
        canvas.stroke_segment(x0, y0, x1, y1, thickness, round);
    }
}

TEST(RasterCanvasDifferential, SeededStrokeFamilies)
{
    for (const stroke_family& f : families) {
        raster_canvas fast(f.width, f.height);
        reference_canvas plain(f.width, f.height);
        draw_family(f, fast);
        draw_family(f, plain);
        EXPECT_EQ(largest_difference(fast, plain), 0) << f.name;
    }
}

// Bands painted apart hold exactly their rows of the whole picture, whatever
// the band height, including bands of one row and a last, shorter band.
TEST(RasterCanvasDifferential, BandsJoinIntoTheWholePicture)
{
    for (const stroke_family& f : families) {
        raster_canvas whole(f.width, f.height);
        draw_family(f, whole);
        for (const int band_height : {1, 7, 64}) {
            for (int top = 0; top < f.height; top += band_height) {
                const int rows = std::min(band_height, f.height - top);
                raster_canvas band(f.width, f.height, top, rows);
                draw_family(f, band);
                const std::size_t row_bytes = static_cast<std::size_t>(f.width) * 3;
                EXPECT_TRUE(std::equal(band.pixels(), band.pixels() + row_bytes * rows,
                                       whole.pixels() + row_bytes * static_cast<std::size_t>(top)))
                    << f.name << ", rows " << top << " to " << top + rows - 1;
            }
        }
    }
}

// Threads painting one raster, each through a band over its own rows, leave
// exactly the picture one canvas paints alone.
TEST(RasterCanvasDifferential, BandsOnThreadsShareOneRaster)
{
    for (const stroke_family& f : families) {
        raster_canvas whole(f.width, f.height);
        draw_family(f, whole);
        for (const int threads : {1, 2, 3, 8}) {
            raster_canvas shared(f.width, f.height);
            std::vector<std::thread> painters;
            for (int i = 0; i < threads; ++i) {
                const int top = f.height * i / threads, end = f.height * (i + 1) / threads;
                painters.emplace_back([&f, &shared, top, end] {
                    raster_canvas band(f.width, f.height, top, end - top, shared.row_pixels(top));
                    draw_family(f, band);
                });
            }
            for (std::thread& painter : painters)
                painter.join();
            EXPECT_EQ(snapshot(shared), snapshot(whole)) << f.name << ", " << threads << " threads";
        }
    }
}

// Strokes along the pixel grid and its 1/256 subdivisions hit the
// rasteriser's exact-boundary cases (vertical and horizontal edges, cells
// entered at a corner).
TEST(RasterCanvasDifferential, GridAlignedStrokes)
{
    raster_canvas fast(32, 32);
    reference_canvas plain(32, 32);
    fast.clear(255, 255, 255);
    plain.clear(255, 255, 255);
    int n = 0;
    for (long double x = -1; x <= 33; x += 0.75L)
        for (long double y = -1; y <= 33; y += 1.25L) {
            const long double ends[][2] = {{x + 4, y}, {x, y + 4}, {x + 3, y + 3}, {x + 1.0L / 256, y - 5}};
            for (const auto& e : ends) {
                fast.set_color(n % 256, 255 - n % 256, n * 7 % 256, 100 + n % 156);
                plain.set_color(n % 256, 255 - n % 256, n * 7 % 256, 100 + n % 156);
                fast.stroke_segment(x, y, e[0], e[1], 1 + n % 5, n % 3 == 0);
                plain.stroke_segment(x, y, e[0], e[1], 1 + n % 5, n % 3 == 0);
                ++n;
            }
        }
    EXPECT_EQ(largest_difference(fast, plain), 0);
}

// Runs of strokes along one direction, as a turtle draws them: the canvas
// may reuse cap geometry from one stroke to the next, and must not carry it
// over when only the thickness, the position or the ends change.
TEST(RasterCanvasDifferential, RunsInOneDirection)
{
    const long double directions[][2] = {{1, 0}, {0, 1}, {-1, 0}, {3, 4}, {-0.3L, 0.7L}, {0, 0}, {1e-9L, -2}};
    const long double thicknesses[] = {2, 3.5L, 8, 8, 20, 0.5L, 8};
    raster_canvas fast(80, 80);
    reference_canvas plain(80, 80);
    fast.clear(250, 240, 230);
    plain.clear(250, 240, 230);
    int n = 0;
    for (const auto& d : directions)
        for (int i = 0; i < 40; ++i, ++n) {
            const long double x = 5 + (n * 37) % 70 + 0.3L * i, y = 5 + (n * 53) % 70 - 0.2L * i;
            const long double thickness = thicknesses[i % 7];
            const bool round = i % 9 != 4;
            fast.set_color(n % 256, 7 * n % 256, 255 - n % 256, 128 + n % 128);
            plain.set_color(n % 256, 7 * n % 256, 255 - n % 256, 128 + n % 128);
            fast.stroke_segment(x, y, x + 6 * d[0], y + 6 * d[1], thickness, round);
            plain.stroke_segment(x, y, x + 6 * d[0], y + 6 * d[1], thickness, round);
        }
    EXPECT_EQ(largest_difference(fast, plain), 0);
}

// Tiny strokes lying along 1/256 lines and pixel edges: the canvas skips an
// outline whose vertices all share one 1/256 column or one 1/256 row, and
// must not skip one that straddles a line on both axes, however slightly.
// Each case is a run of strokes from (x, y), stepping by (sx, sy) and
// alternating direction every `back_and_forth` strokes (0: never). Strokes
// this thin paint little; the last cases are wide enough to show a skip.
TEST(RasterCanvasDifferential, TinyStrokesOnGridLines)
{
    struct run {
        const char* name;
        long double x, y, sx, sy, thickness;
        int back_and_forth;
    };
    const long double sub = 1.0L / 256;
    const run runs[] = {
        {"along a pixel edge", 3, 20, 6e-6L, 0, 4.5e-7L, 0},
        {"along a 1/256 line", 3, 20 + 5 * sub, 6e-6L, 0, 4.5e-7L, 0},
        {"down a pixel edge", 20, 3, 0, 6e-6L, 4.5e-7L, 0},
        {"on a pixel corner", 20, 20, 6e-6L, 0, 4.5e-7L, 2},
        {"on a 1/256 corner", 20 + 3 * sub, 20 - 7 * sub, 0, -6e-6L, 4.5e-7L, 2},
        {"corner, tilted", 20, 20, 5e-6L, 3e-6L, 4.5e-7L, 2},
        {"just above an edge", 3, 20 - 1e-7L, 6e-6L, 0, 1.5e-7L, 0},
        {"just below an edge", 3, 20 + 1e-7L, 6e-6L, 0, 1.5e-7L, 0},
        {"crossing lines slowly", 3, 20 - 2e-4L, 3e-4L, 1e-6L, 1e-6L, 0},
        {"1/256 long, on an edge", 5, 20, sub, 0, 2e-7L, 0},
        {"zero length on a corner", 20, 20, 0, 0, 2e-7L, 0},
        {"thin and long, on an edge", 2, 30, 0.37L, 0, 1e-9L, 0},
        // One 1/256 thick, long enough for coverage 1 along a pixel row:
        // skipped wrongly, they would leave a visible difference.
        {"1/256 thick, just over a 1/256 line", 3, 20 + 5 * sub + 0.001L, 5, 0, sub, 6},
        {"1/256 thick, just left of a pixel edge", 20 - 0.0012L, 3, 1e-4L, 5, sub, 6},
        // An edge 1e-15 above y = 20: rounded to double it would be on the
        // line, truncated it is in the row above.
        {"a hair above a pixel edge", 3, 20 + sub / 2 - 1e-15L, 5, 0, sub, 6},
    };
    for (const run& c : runs)
        for (const bool round : {true, false}) {
            raster_canvas fast(40, 40);
            reference_canvas plain(40, 40);
            fast.clear(255, 255, 255);
            plain.clear(255, 255, 255);
            long double x = c.x, y = c.y;
            for (int i = 0; i < 3000; ++i) {
                const bool back = c.back_and_forth > 0 && i / c.back_and_forth % 2 == 1;
                const long double nx = x + (back ? -c.sx : c.sx), ny = y + (back ? -c.sy : c.sy);
                fast.set_color(i % 256, 0, 255 - i % 256, 255);
                plain.set_color(i % 256, 0, 255 - i % 256, 255);
                fast.stroke_segment(x, y, nx, ny, c.thickness, round);
                plain.stroke_segment(x, y, nx, ny, c.thickness, round);
                x = nx;
                y = ny;
            }
            EXPECT_EQ(largest_difference(fast, plain), 0) << c.name << (round ? ", round" : ", flat");
        }
}

// Strokes that fit inside one pixel take a shortcut past the cell table;
// each case puts them in the given pixel (which may lie outside the 12 x 9
// raster) at random, with some of them touching the pixel's edges.
TEST(RasterCanvasDifferential, StrokesInsideOnePixel)
{
    struct pixel_case {
        const char* name;
        int x, y;
    };
    const pixel_case cases[] = {
        {"inside", 5, 4},     {"top left pixel", 0, 0},   {"bottom right pixel", 11, 8},
        {"left of the raster", -1, 3}, {"right of the raster", 12, 3}, {"above", 4, -1},
        {"below", 4, 9},      {"far left", -7, 2},
    };
    for (const pixel_case& c : cases) {
        std::mt19937_64 engine(777);
        const auto unit = [&] { return std::uniform_real_distribution<long double>(0, 1)(engine); };
        raster_canvas fast(12, 9);
        reference_canvas plain(12, 9);
        fast.clear(30, 200, 90);
        plain.clear(30, 200, 90);
        for (int i = 0; i < 4000; ++i) {
            const long double thickness = 0.02L + 0.5L * unit();
            const long double r = thickness / 2;
            // End points at least r inside the pixel, one in eight on the
            // inner edge of that margin, so that a vertex meets the border.
            const auto coordinate = [&](int base) {
                const long double span = 1 - 2 * r;
                const long double t = engine() % 8 == 0 ? static_cast<long double>(engine() % 2) : unit();
                return base + r + span * t;
            };
            const long double x0 = coordinate(c.x), y0 = coordinate(c.y);
            const long double x1 = coordinate(c.x), y1 = coordinate(c.y);
            const bool round = engine() % 2 == 0;
            const int a = 128 + static_cast<int>(engine() % 128);
            fast.set_color(i % 256, 255 - i % 256, i * 3 % 256, a);
            plain.set_color(i % 256, 255 - i % 256, i * 3 % 256, a);
            fast.stroke_segment(x0, y0, x1, y1, thickness, round);
            plain.stroke_segment(x0, y0, x1, y1, thickness, round);
        }
        EXPECT_EQ(largest_difference(fast, plain), 0) << c.name;
    }
}

// Nearly flat strokes whose box is about as wide as the longest edge that
// is walked whole (16384 pixels): the canvas walks narrower polygons by a
// shorter path whose products must still fit an int, wider ones not.
TEST(RasterCanvasDifferential, EdgesNearTheLongestWalkedWhole)
{
    const int width = 16400, height = 6;
    raster_canvas fast(width, height);
    reference_canvas plain(width, height);
    fast.clear(20, 90, 200);
    plain.clear(20, 90, 200);
    int n = 0;
    for (long double length = 16376; length < 16382; length += 0.37L, ++n) {
        const long double x0 = 2 + (n % 5) * 0.31L, y0 = 1.2L + (n % 3) * 0.6L;
        const long double y1 = n % 2 == 0 ? y0 + 2.7L : y0 - 0.9L;
        fast.set_color(n * 13 % 256, 255 - n * 7 % 256, 60, 90 + n % 100);
        plain.set_color(n * 13 % 256, 255 - n * 7 % 256, 60, 90 + n % 100);
        fast.stroke_segment(x0, y0, x0 + length, y1, 0.8L + (n % 4) * 0.3L, n % 3 == 0);
        plain.stroke_segment(x0, y0, x0 + length, y1, 0.8L + (n % 4) * 0.3L, n % 3 == 0);
    }
    EXPECT_EQ(largest_difference(fast, plain), 0);
}

// Strokes with an edge of 16384 pixels or more, which AGG walks in halves and
// then whole as well, so the edge counts twice and a row's cover does not sum
// to zero: AGG's sweep ends each row at its last cell. Some start or end
// inside the raster, reach past any side of it or beyond the outline's clip
// frame; on the whole raster and in bands of three rows.
TEST(RasterCanvasDifferential, EdgesWalkedTwice)
{
    struct stroke {
        long double x0, y0, x1, y1, thickness;
        bool round;
        int alpha;
    };
    const stroke strokes[] = {
        {3.3L, 1.5L, 16387.37L, 3.9L, 1.2L, false, 200},
        {5.1L, 2.6L, 16389.2L, 6.3L, 1.7L, true, 140},
        {-5000, 2.2L, 16390, 5.1L, 2.5L, true, 255},
        {20, 6.5L, 20000, 0.7L, 0.9L, false, 120},
        {16395, 4.2L, 5, 1.1L, 4.5L, false, 90},
        {100, 7.9L, 16490, 7.6L, 0.6L, false, 230},
        {10, -100, 16398, 108, 2, true, 170},
        {-30000, -3, 30000, 11, 3.1L, true, 60},
        // Long sides crossing one 1/256 row and a flat end on a pixel's
        // left edge: its cells have cover but no area, and end the rows.
        {3.25L, 2.5L - 5e-13L, 16391, 2.5L + 5e-13L, 4, false, 255},
    };
    const int width = 16400, height = 8;
    reference_canvas plain(width, height);
    raster_canvas fast(width, height);
    raster_canvas bands[] = {{width, height, 0, 3}, {width, height, 3, 3}, {width, height, 6, 2}};
    plain.clear(20, 90, 200);
    fast.clear(20, 90, 200);
    for (raster_canvas& band : bands)
        band.clear(20, 90, 200);
    int n = 0;
    for (const stroke& s : strokes) {
        const int r = n * 83 % 256, g = 255 - n * 41 % 256, b = 60;
        ++n;
        plain.set_color(r, g, b, s.alpha);
        plain.stroke_segment(s.x0, s.y0, s.x1, s.y1, s.thickness, s.round);
        fast.set_color(r, g, b, s.alpha);
        fast.stroke_segment(s.x0, s.y0, s.x1, s.y1, s.thickness, s.round);
        for (raster_canvas& band : bands) {
            band.set_color(r, g, b, s.alpha);
            band.stroke_segment(s.x0, s.y0, s.x1, s.y1, s.thickness, s.round);
        }
    }
    EXPECT_EQ(largest_difference(fast, plain), 0);
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    for (const raster_canvas& band : bands)
        EXPECT_TRUE(std::equal(band.pixels(), band.pixels() + row_bytes * band.band_rows(),
                               plain.pixels() + row_bytes * band.band_top()))
            << "band from row " << band.band_top();
}

// Whole pictures, as the gallery and the zoom window paint them.
TEST(RasterCanvasDifferential, BredPictures)
{
    const int sizes[] = {238, 101};
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        random_seed(seed);
        std::string genome = random_genome();
        for (int i = 0; i < 3; ++i)
            genome = breed_genome(genome, genome);
        const genome_record record(genome);
        for (int size : sizes) {
            raster_canvas fast(size, size);
            reference_canvas plain(size, size);
            fast.clear(255, 255, 255);
            plain.clear(255, 255, 255);
            draw_picture(record, size, size, fast);
            draw_picture(record, size, size, plain);
            EXPECT_EQ(largest_difference(fast, plain), 0) << "seed " << seed << " size " << size;
        }
    }
}

}  // namespace
