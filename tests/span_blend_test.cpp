// Every blending path against the rule itself, for every coverage and alpha.
#include "raster/span_blend.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The rule as written, one channel.
std::uint8_t rule(int colour, int old, unsigned k, int alpha)
{
    const int f = static_cast<int>(k) * alpha;
    return static_cast<std::uint8_t>(((colour - old) * f + old * 65536) >> 16);
}

// A run of 101 pixels (whole SIMD blocks and a tail) whose old bytes take
// every value 0..255 across the run, blended by each path for every alpha
// and every coverage (one for the whole run, or one per pixel), with colours
// from black to white.
TEST(SpanBlend, EveryPathFollowsTheRule)
{
    constexpr int pixels = 101;
    std::vector<std::uint8_t> start(3 * pixels);
    for (int i = 0; i < 3 * pixels; ++i)
        start[i] = static_cast<std::uint8_t>(i * 83 % 256);
    std::vector<std::uint8_t> row(3 * pixels), coverage(pixels + coverage_block);
    int paths_run = 0;
    for (blend_path path : {blend_path::plain, blend_path::sse2, blend_path::avx2}) {
        if (!blend_span_on(path, row.data(), 0, block_colour({0, 0, 0, 0}), 0))
            continue;
        ++paths_run;
        int failures = 0;
        for (unsigned k = 0; k < 256; ++k)
            for (int alpha = 0; alpha < 256; ++alpha) {
                const blend_colour colour{static_cast<std::uint8_t>((k * 7 + alpha) % 256),
                                          static_cast<std::uint8_t>(alpha % 2 ? 255 : 0),
                                          static_cast<std::uint8_t>((k + alpha * 3) % 256),
                                          static_cast<std::uint8_t>(alpha)};
                for (int i = 0; i < pixels; ++i)
                    coverage[i] = static_cast<std::uint8_t>((k + 37 * i) % 256);
                for (const bool one_coverage : {true, false}) {
                    row = start;
                    if (one_coverage)
                        blend_span_on(path, row.data(), pixels, block_colour(colour), k);
                    else
                        blend_coverage_blocks_on(path, row.data(), pixels, pixels, block_colour(colour),
                                                 coverage.data());
                    for (int i = 0; i < 3 * pixels && failures < 5; ++i) {
                        const int c = i % 3 == 0 ? colour.r : i % 3 == 1 ? colour.g : colour.b;
                        const unsigned ki = one_coverage ? k : coverage[i / 3];
                        if (row[i] != rule(c, start[i], ki, alpha)) {
                            ADD_FAILURE() << "path " << static_cast<int>(path) << " k " << ki << " alpha " << alpha
                                          << " byte " << i << (one_coverage ? " one coverage" : " per pixel");
                            ++failures;
                        }
                    }
                }
            }
    }
    EXPECT_GE(paths_run, 2);
}

// At full coverage and opacity the byte formula is the rule, for every
// colour byte and old byte; and each path's opaque run gives it, over runs
// of every old byte for every colour (red, green and blue apart), the runs
// of every length up to 100 pixels (every way a run ends after whole SIMD
// steps), leaving the pixels either side as they were.
TEST(SpanBlend, FullCoverageOfAnOpaqueColourIsTheByteFormula)
{
    for (int c = 0; c < 256; ++c)
        for (int o = 0; o < 256; ++o)
            ASSERT_EQ(full_blend_channel(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(o)),
                      rule(c, o, 255, 255))
                << "colour " << c << " old " << o;
    constexpr int most_pixels = 256, guard = 1;
    std::vector<std::uint8_t> row(3 * (most_pixels + 2 * guard));
    const auto old_byte = [](int i) { return static_cast<std::uint8_t>(i / 3 + i % 3 * 85); };
    for (blend_path path : {blend_path::plain, blend_path::sse2, blend_path::avx2})
        for (int c = 0; c < 256; ++c) {
            const blend_colour colour{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(255 - c),
                                      static_cast<std::uint8_t>(c * 97 % 256), 255};
            const int pixels = c < 200 ? c % 101 : most_pixels;
            for (int i = 0; i < static_cast<int>(row.size()); ++i)
                row[i] = old_byte(i);
            if (!blend_span_on(path, row.data() + 3 * guard, pixels, block_colour(colour), 255))
                break;
            for (int i = 0; i < static_cast<int>(row.size()); ++i) {
                const int channel = i % 3 == 0 ? colour.r : i % 3 == 1 ? colour.g : colour.b;
                const bool inside = i >= 3 * guard && i < 3 * (guard + pixels);
                ASSERT_EQ(row[i], inside ? rule(channel, old_byte(i), 255, 255) : old_byte(i))
                    << "path " << static_cast<int>(path) << " colour " << c << ", " << pixels << " pixels, byte " << i;
            }
        }
}

// A run changes every byte of its own pixels and no other, whatever its
// length (a colour far from the old bytes moves each of them).
TEST(SpanBlend, RunsStayInsideTheirPixels)
{
    for (int pixels : {0, 1, 15, 16, 17, 31, 32, 33, 64, 70}) {
        std::vector<std::uint8_t> row(3 * 80 + 6, 77);
        blend_span(row.data() + 3, pixels, block_colour({255, 0, 10, 255}), 255);
        for (int i = 0; i < static_cast<int>(row.size()); ++i) {
            const bool inside = i >= 3 && i < 3 + 3 * pixels;
            EXPECT_EQ(row[i] != 77, inside) << pixels << " pixels, byte " << i;
        }
    }
}

// Whole blocks running past a run leave every byte outside the run as it
// was, in the row's spare pixels and past the room the row has, and blend
// the run itself by the rule; for every run length around the block size
// and room that ends inside, at or past the last block.
TEST(SpanBlend, BlocksPastARunChangeNothingOutsideIt)
{
    for (blend_path path : {blend_path::plain, blend_path::sse2, blend_path::avx2}) {
        for (int pixels = 0; pixels <= 50; ++pixels)
            for (int spare : {0, 1, 7, 15, 16, 40}) {
                const int room = pixels + spare;
                std::vector<std::uint8_t> row(3 * (room + 20));
                for (std::size_t i = 0; i < row.size(); ++i)
                    row[i] = static_cast<std::uint8_t>(i * 29 % 256);
                const std::vector<std::uint8_t> start = row;
                std::vector<std::uint8_t> coverage(pixels + coverage_block, 0);
                for (int i = 0; i < pixels; ++i)
                    coverage[i] = static_cast<std::uint8_t>(255 - i * 5);
                const blend_colour colour{200, 3, 97, 201};
                if (!blend_coverage_blocks_on(path, row.data(), pixels, room, block_colour(colour), coverage.data()))
                    continue;
                for (int i = 0; i < static_cast<int>(row.size()); ++i) {
                    const int c = i % 3 == 0 ? colour.r : i % 3 == 1 ? colour.g : colour.b;
                    const std::uint8_t expected = i < 3 * pixels ? rule(c, start[i], coverage[i / 3], colour.alpha) : start[i];
                    ASSERT_EQ(row[i], expected) << "path " << static_cast<int>(path) << ", " << pixels
                                                << " pixels, room " << room << ", byte " << i;
                }
            }
    }
}

}  // namespace
