// stroke_fuzz.cpp - stroke_segment with arbitrary reals.
//
// Input: two bytes choosing the raster's width and height (1 to 64 pixels),
// then strokes of 55 bytes each: x0, y0, x1, y1 and thickness as raw 80-bit
// long double patterns (10 bytes each, so NaNs, infinities, denormals and
// the x87's invalid encodings all come up), one byte whose low bit asks for
// round caps, and the fill colour's red, green, blue and alpha.
//
// Each stroke must keep the raster's promises: one with a non-finite number
// is skipped, a fully transparent one changes nothing, one lying wholly
// outside the raster changes nothing, and the raster stays byte for byte the
// one the plain reference canvas draws (every speed-up must be exact). "Wholly outside" leaves room for the
// offsets of a nearly zero-length segment, whose length is taken in double
// precision and may come out short by a fifth when it is denormal. Last, the
// same strokes painted on two threads, each on a band of the raster's rows,
// must leave the same raster.
#include "fuzz/fuzz_target.h"
#include "raster/band_crew.h"
#include "raster/raster_canvas.h"
#include "reference/reference_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr std::size_t real_bytes = 10;
constexpr std::size_t stroke_bytes = 5 * real_bytes + 1 + 4;

long double read_real(const std::uint8_t* bytes)
{
    long double value = 0;
    std::memcpy(&value, bytes, real_bytes);
    return value;
}

bool wholly_outside(long double x0, long double y0, long double x1, long double y1, long double thickness, int width,
                    int height)
{
    const long double reach = std::fabs(thickness) + 1;
    return std::max(x0, x1) + reach < 0 || std::min(x0, x1) - reach > width || std::max(y0, y1) + reach < 0 ||
           std::min(y0, y1) - reach > height;
}

struct stroke_input {
    long double x0, y0, x1, y1, thickness;
    bool round_caps;
    const std::uint8_t* colour;
};

stroke_input read_stroke(const std::uint8_t* stroke)
{
    return {read_real(stroke),
            read_real(stroke + real_bytes),
            read_real(stroke + 2 * real_bytes),
            read_real(stroke + 3 * real_bytes),
            read_real(stroke + 4 * real_bytes),
            (stroke[5 * real_bytes] & 1) != 0,
            stroke + 5 * real_bytes + 1};
}

void paint(raster_canvas& canvas, const stroke_input& s)
{
    canvas.set_color(s.colour[0], s.colour[1], s.colour[2], s.colour[3]);
    canvas.stroke_segment(s.x0, s.y0, s.x1, s.y1, s.thickness, s.round_caps);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int width = 1 + data[0] % 64;
    const int height = 1 + data[1] % 64;
    raster_canvas canvas(width, height);
    canvas.clear(255, 255, 255);
    reference_canvas reference(width, height);
    reference.clear(255, 255, 255);
    const std::size_t raster_bytes = static_cast<std::size_t>(width) * height * 3;
    std::vector<std::uint8_t> before(raster_bytes);
    for (std::size_t at = 2; at + stroke_bytes <= size; at += stroke_bytes) {
        const stroke_input s = read_stroke(data + at);
        const auto [x0, y0, x1, y1, thickness, round_caps, colour] = s;

        std::memcpy(before.data(), canvas.pixels(), raster_bytes);
        paint(canvas, s);
        reference.set_color(colour[0], colour[1], colour[2], colour[3]);
        reference.stroke_segment(x0, y0, x1, y1, thickness, round_caps);
        const bool unchanged = std::memcmp(before.data(), canvas.pixels(), raster_bytes) == 0;

        const bool all_finite = std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1) &&
                                std::isfinite(thickness);
        fuzz_require(all_finite || unchanged, "a stroke with a non-finite number is skipped");
        fuzz_require(colour[3] != 0 || unchanged, "a fully transparent stroke changes nothing");
        fuzz_require(!all_finite || !wholly_outside(x0, y0, x1, y1, thickness, width, height) || unchanged,
                     "a stroke wholly outside the raster changes nothing");
        fuzz_require(std::memcmp(canvas.pixels(), reference.pixels(), raster_bytes) == 0,
                     "the raster matches the reference canvas");
    }
    raster_canvas shared(width, height);
    const auto paint_band = [&](int top, int rows) {
        raster_canvas band(width, height, top, rows, shared.row_pixels(top));
        band.clear(255, 255, 255);
        for (std::size_t at = 2; at + stroke_bytes <= size; at += stroke_bytes)
            paint(band, read_stroke(data + at));
    };
    // The lower band on a helper thread kept from input to input, as the
    // owner of a painting crew keeps it.
    static band_crew crew;
    const std::function<void(int)> paint_lower = [&](int) { paint_band(height / 2, height - height / 2); };
    const bool helped = crew.start(1, paint_lower) == 1;
    paint_band(0, height / 2);
    if (!helped)
        paint_lower(0);
    crew.wait();
    fuzz_require(std::memcmp(canvas.pixels(), shared.pixels(), raster_bytes) == 0,
                 "bands painted on two threads join into the raster");
    return 0;
}
