/*
 * Draws strokes on small canvases and reads the raw raster back, three bytes to a pixel and rows
 * stored without padding. A typical case clears to a known background, sets a colour, strokes,
 * then compares single pixels or the whole raster; the colour has to be set before the stroke that
 * uses it. Several strokes run exactly along a pixel row, so their coverage is full or zero and
 * the expected bytes can be worked out by hand.
 */
#include "raster/raster_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

std::vector<std::uint8_t> snapshot(const raster_canvas& canvas)
{
    const std::uint8_t* p = canvas.pixels();
    return {p, p + canvas.raster_width() * canvas.raster_height() * 3};
}

// Neither coordinate is checked: x equal to the width gives the first pixel of the next row, and y
// equal to the height points past the buffer.
const std::uint8_t* pixel(const raster_canvas& canvas, int x, int y)
{
    return canvas.pixels() + (y * canvas.raster_width() + x) * 3;
}

bool all_bytes(const raster_canvas& canvas, std::uint8_t value)
{
    for (std::uint8_t byte : snapshot(canvas))
        if (byte != value)
            return false;
    return true;
}

}  // namespace

TEST(RasterCanvas, ThinBlackLineOnWhite)
{
    raster_canvas canvas(16, 4);
    canvas.clear(255, 255, 255);
    canvas.set_color(0, 0, 0, 255);
    // Thickness 1 around y = 0.5 fills row 0 exactly. Full coverage at full alpha weighs 255 * 255
    // / 65536, just under one, so black over white leaves 255 * 511 / 65536 = 1.99, cut to 1 and
    // not 0.
    canvas.stroke_segment(0, 0.5L, 10, 0.5L, 1, false);
    for (int x = 0; x < 16; ++x) {
        const std::uint8_t expected = x < 10 ? 1 : 255;
        EXPECT_EQ(pixel(canvas, x, 0)[0], expected) << x;
        EXPECT_EQ(pixel(canvas, x, 0)[2], expected) << x;
        EXPECT_EQ(pixel(canvas, x, 1)[1], 255) << x;
    }
}

TEST(RasterCanvas, BlendRuleOnAFullyCoveredPixel)
{
    struct blend_case {
        std::uint8_t background;
        int colour, alpha;
        std::uint8_t expected;
    };
    // The weight is 255 * alpha out of 65536: white on black gives 255 * 65025 / 65536 = 253.01 at
    // alpha 255, and 255 * 32640 / 65536 = 127.002 at alpha 128, both rounded down.
    const blend_case cases[] = {
        {0, 255, 255, 253}, {255, 0, 255, 1}, {0, 255, 128, 127}, {77, 200, 0, 77}, {100, 100, 255, 100},
    };
    for (const auto& c : cases) {
        raster_canvas canvas(3, 3);
        canvas.clear(c.background, c.background, c.background);
        canvas.set_color(c.colour, c.colour, c.colour, c.alpha);
        canvas.stroke_segment(0, 1.5L, 3, 1.5L, 1, false);
        EXPECT_EQ(pixel(canvas, 1, 1)[0], c.expected) << int(c.background) << " " << c.colour << " " << c.alpha;
        EXPECT_EQ(pixel(canvas, 1, 0)[0], c.background);
    }
}

TEST(RasterCanvas, SetColorKeepsTheLowByte)
{
    raster_canvas canvas(1, 1);
    canvas.set_color(0x1ff, -1, 256, 0x180);
    EXPECT_EQ(canvas.fill_color().r, 0xff);
    EXPECT_EQ(canvas.fill_color().g, 0xff);
    EXPECT_EQ(canvas.fill_color().b, 0);
    EXPECT_EQ(canvas.fill_color().a, 0x80);
}

TEST(RasterCanvas, ZeroLengthStrokes)
{
    raster_canvas canvas(20, 20);
    canvas.clear(255, 255, 255);
    canvas.set_color(0, 0, 0, 255);
    canvas.stroke_segment(10, 10, 10, 10, 8, false);
    EXPECT_TRUE(all_bytes(canvas, 255));
    canvas.stroke_segment(10, 10, 10, 10, 8, true);
    // A dot of diameter 8 around (10, 10), made of two half-disc fans that
    // meet at the centre: pixels well inside either fan are fully covered.
    EXPECT_EQ(pixel(canvas, 7, 10)[0], 1);
    EXPECT_EQ(pixel(canvas, 12, 10)[0], 1);
    EXPECT_EQ(pixel(canvas, 0, 0)[0], 255);
    // Row 15 starts at y = 15, beyond the dot's edge at 10 + 4 = 14.
    EXPECT_EQ(pixel(canvas, 10, 15)[0], 255);
}

TEST(RasterCanvas, StrokesThatChangeNothing)
{
    raster_canvas canvas(20, 20);
    canvas.clear(255, 255, 255);
    canvas.set_color(0, 0, 0, 0);
    canvas.stroke_segment(0, 10, 20, 10, 6, true);  // alpha 0
    // Opaque again, so that the strokes below can leave the canvas white only because of their
    // geometry.
    canvas.set_color(0, 0, 0, 255);
    canvas.stroke_segment(2, 2, 18, 18, 0, true);  // thickness 0
    canvas.stroke_segment(-50, -50, -30, -40, 5, true);  // wholly outside
    canvas.stroke_segment(25, 0, 25, 20, 4, false);
    EXPECT_TRUE(all_bytes(canvas, 255));
}

TEST(RasterCanvas, PartlyOutsideTouchesOnlyInside)
{
    raster_canvas canvas(10, 10);
    canvas.clear(200, 200, 200);
    canvas.set_color(0, 0, 0, 255);
    canvas.stroke_segment(-5, 5, 15, 5, 4, true);
    // The band covers y = 3 to 7, so rows 4 and 5 lie inside it; the bound of 10 tolerates
    // coverage slightly short of full.
    EXPECT_LT(pixel(canvas, 0, 5)[0], 10);
    EXPECT_LT(pixel(canvas, 9, 4)[0], 10);
    EXPECT_EQ(pixel(canvas, 5, 0)[0], 200);
}

TEST(RasterCanvas, ClearIgnoresFillColour)
{
    raster_canvas canvas(7, 5);
    canvas.set_color(255, 255, 255, 255);
    canvas.clear(0, 0, 0);
    EXPECT_TRUE(all_bytes(canvas, 0));
}

TEST(RasterCanvas, FarOutlinesAreClippedWithoutChangingInsidePixels)
{
    // A horizontal band crossing the raster: drawn once from nearby end
    // points and once from end points far outside, the inside is the same.
    raster_canvas near_canvas(64, 64), far_canvas(64, 64);
    for (raster_canvas* c : {&near_canvas, &far_canvas}) {
        c->clear(255, 255, 255);
        // Partial alpha, with band edges at 31.3 - 4.85 = 26.45 and 31.3 + 4.85 = 36.15, gives
        // edge rows in-between values, where a small shift from clipping would show.
        c->set_color(10, 20, 30, 200);
    }
    near_canvas.stroke_segment(-100, 31.3L, 200, 31.3L, 9.7L, false);
    far_canvas.stroke_segment(-1e9L, 31.3L, 1e12L, 31.3L, 9.7L, false);
    EXPECT_EQ(snapshot(near_canvas), snapshot(far_canvas));
}

TEST(RasterCanvas, HostileNumbersNeverHangOrCrash)
{
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double huge = std::numeric_limits<long double>::max();
    const long double values[] = {0, 5, -7, 1e-4000L, 1e30L, -1e30L, huge, -huge, inf, -inf, nan};
    raster_canvas canvas(32, 32);
    canvas.clear(255, 255, 255);
    canvas.set_color(0, 0, 0, 255);
    for (long double a : values)
        for (long double b : values)
            for (bool round : {false, true}) {
                // Each pair of values serves as end points, and the values also serve as
                // thickness, with flat and round ends. No pixel is compared: returning from every
                // call is the whole requirement.
                canvas.stroke_segment(a, 3, b, 7, 4, round);
                canvas.stroke_segment(10, 10, 20, 12, a, round);
                canvas.stroke_segment(a, b, 16, 16, b, round);
            }
    SUCCEED();
}
