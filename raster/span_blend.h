// span_blend.h - one fill colour blended over a run of RGB24 pixels.
//
// Every pixel of the run has its coverage k (0..255) and takes
//     new = ((c - o) * k * alpha + o * 65536) >> 16
// per channel, c the colour's byte, o the old one: the canvas's blending
// rule. Long runs of one coverage, and runs of coverages in whole blocks of
// 16 pixels, go through SIMD: SSE2 on every x86-64, AVX2 where the
// processor has it, chosen once at run time; every path gives the same
// bytes as the plain loop.
#pragma once

#include <cstdint>

struct blend_colour {
    std::uint8_t r, g, b, alpha;
};

// Pixels a block of blend_coverage_blocks holds.
inline constexpr int coverage_block = 16;

// A colour made ready for blend_span and blend_coverage_blocks, once for
// many runs.
struct block_colour {
    explicit block_colour(blend_colour c);
    blend_colour colour;
    // Full coverage of this colour over a run, on this processor's path;
    // null unless the colour is opaque.
    void (*full_run)(std::uint8_t* row, int pixels, const block_colour& colour);
    alignas(32) std::uint8_t bytes[96];      // the colour's bytes over 32 pixels
    alignas(32) std::uint16_t channels[48];  // and widened, over 16 pixels
};

// blend_span below, for runs of a coverage or colour short of full.
void blend_partial_span(std::uint8_t* row, int pixels, const block_colour& colour, unsigned k);

// Blends `colour` with coverage k (0..255) over the `pixels` pixels at
// `row` (3 bytes each, red first). pixels >= 0. Inline, as a stroke's
// opaque interior is a call of this on every row.
inline void blend_span(std::uint8_t* row, int pixels, const block_colour& colour, unsigned k)
{
    if (k == 255 && colour.full_run)
        colour.full_run(row, pixels, colour);
    else
        blend_partial_span(row, pixels, colour, k);
}

// Blends the colour over the `pixels` pixels at `row`, pixel i taking
// coverage[i] (0..255; 0 leaves it as it is), in whole blocks of
// coverage_block pixels, the last one running past `pixels`:
// coverage[pixels ..] up to the next whole block must be readable and 0,
// and the row must hold `room` pixels from `row` (room >= pixels), which no
// other thread writes meanwhile. Pixels past `pixels` get their own bytes
// back; a block that `room` cannot hold is blended pixel by pixel instead.
void blend_coverage_blocks(std::uint8_t* row, int pixels, int room, const block_colour& colour,
                           const std::uint8_t* coverage);

// blend_span for one pixel, inline for the edges of strokes.
inline void blend_pixel(std::uint8_t* p, blend_colour colour, unsigned k)
{
    const int f = static_cast<int>(k) * colour.alpha;
    p[0] = static_cast<std::uint8_t>(((colour.r - p[0]) * f + p[0] * 65536) >> 16);
    p[1] = static_cast<std::uint8_t>(((colour.g - p[1]) * f + p[1] * 65536) >> 16);
    p[2] = static_cast<std::uint8_t>(((colour.b - p[2]) * f + p[2] * 65536) >> 16);
}

// The rule at k = alpha = 255 (f = 65025), one channel. With d = c - o the
// rule gives o + floor(d - d * 511 / 65536), and d * 511 / 65536 lies
// strictly between 0 and 1 for 0 < d <= 128, between 1 and 2 for d >= 129
// (never whole), so the result is c - 1, c - 2, c + 1 for d <= -129, and c
// otherwise: byte operations alone, with no product.
inline std::uint8_t full_blend_channel(std::uint8_t c, std::uint8_t o)
{
    return static_cast<std::uint8_t>(c - (c > o) - (c - o >= 129) + (o - c >= 129));
}

enum class blend_path { plain, sse2, avx2 };

// The path long runs take on this processor.
blend_path chosen_blend_path();

// blend_span and blend_coverage_blocks on the given path, so each can be checked
// against the plain loop; false (and nothing blended) when this processor
// lacks it.
bool blend_span_on(blend_path path, std::uint8_t* row, int pixels, const block_colour& colour, unsigned k);
bool blend_coverage_blocks_on(blend_path path, std::uint8_t* row, int pixels, int room, const block_colour& colour,
                              const std::uint8_t* coverage);
