// The growth of a picture, frame by frame: every frame by strokes is the
// picture of its first strokes painted from scratch, the last is the
// picture itself, and a growth by generations shows each generation.
#include "raster/growth_frames.h"
#include "raster/paint_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> snapshot(const raster_canvas& canvas)
{
    const std::uint8_t* p = canvas.pixels();
    return {p, p + static_cast<std::size_t>(canvas.raster_width()) * canvas.band_rows() * 3};
}

std::vector<std::uint8_t> whole_picture(const std::string& genome, int width, int height)
{
    genome_record record(genome);
    raster_canvas canvas(width, height);
    paint_record(record, canvas, 255);
    return snapshot(canvas);
}

struct growth_case {
    std::string genome;
    int asked;
    int width, height;
};

TEST(GrowthFrames, EachStrokeFrameIsItsFirstStrokesPaintedAfresh)
{
    const growth_case cases[] = {
        // Translucent, thick and thin, round and flat, overlapping strokes.
        {"*|*[++$R*][--$G(*]{*}AAAAAAAA[+$I*]", 5, 120, 90},
        // More frames asked than strokes: one frame a stroke.
        {"*|*+$*", 48, 50, 50},
        // Thousands of strokes piling up in a few frames.
        {"*|" + std::string(60, '*') + "+$R(*)", 7, 97, 131},
    };
    for (const growth_case& c : cases) {
        genome_record record(c.genome);
        const std::uint64_t total = painted_strokes(record, c.width, c.height);
        const int frames = stroke_frame_count(total, c.asked);
        ASSERT_GT(total, 0u) << c.genome;
        EXPECT_EQ(frames, static_cast<int>(std::min<std::uint64_t>(total, static_cast<std::uint64_t>(c.asked))));
        raster_canvas canvas(c.width, c.height), fresh(c.width, c.height);
        int seen = 0;
        std::vector<std::uint8_t> previous;
        EXPECT_TRUE(paint_stroke_growth(record, canvas, c.asked, [&](int k, int n, const raster_canvas& frame) {
            EXPECT_EQ(k, ++seen);
            EXPECT_EQ(n, frames);
            paint_first_strokes(record, fresh, strokes_in_frame(total, n, k));
            EXPECT_EQ(snapshot(frame), snapshot(fresh)) << c.genome << " frame " << k;
            EXPECT_NE(snapshot(frame), previous) << c.genome << " frame " << k;
            previous = snapshot(frame);
            return true;
        }));
        EXPECT_EQ(seen, frames);
        EXPECT_EQ(previous, whole_picture(c.genome, c.width, c.height)) << c.genome;
    }
}

TEST(GrowthFrames, APictureOfNoStrokeIsOneBlankFrame)
{
    for (const std::string genome : {"", "1|1111", "*|+*$"}) {
        genome_record record(genome);
        raster_canvas canvas(20, 10);
        int frames = 0;
        EXPECT_TRUE(paint_stroke_growth(record, canvas, 48, [&](int k, int n, const raster_canvas& frame) {
            EXPECT_EQ(k, 1);
            EXPECT_EQ(n, 1);
            EXPECT_EQ(snapshot(frame), std::vector<std::uint8_t>(20 * 10 * 3, 255));
            return ++frames > 0;
        }));
        EXPECT_EQ(frames, 1) << genome;
    }
}

TEST(GrowthFrames, AStoppedGrowthPaintsNoFurther)
{
    genome_record record("*|*+$*+$*");
    raster_canvas canvas(40, 40);
    int frames = 0;
    EXPECT_FALSE(paint_stroke_growth(record, canvas, 9, [&](int, int, const raster_canvas&) { return ++frames < 2; }));
    EXPECT_EQ(frames, 2);
    const std::atomic<bool> abandon{true};
    EXPECT_FALSE(paint_stroke_growth(record, canvas, 9, [&](int, int, const raster_canvas&) { return ++frames > 0; },
                                     &abandon));
    EXPECT_EQ(frames, 2);
}

TEST(GrowthFrames, OneFrameAGenerationEndingOnThePicture)
{
    // "*" doubles every generation; 4 "*" to start with: generation g
    // has 4 x 2^g, and the tenth passes the star limit and is the last.
    const std::string genome = "*|***";
    genome_record record(genome);
    EXPECT_EQ(record.generations, 10);
    EXPECT_EQ(generation_frame_count(record), 10);
    genome_record third(genome, unexpanded);
    third.expand(nullptr, expansion_cap, 3);
    EXPECT_EQ(third.generations, 3);
    EXPECT_EQ(third.expanded, std::string(32, '*'));
    std::vector<std::vector<std::uint8_t>> on_one_thread;
    for (const unsigned threads : {1u, 3u}) {
        raster_canvas canvas(64, 48);
        std::vector<std::vector<std::uint8_t>> frames;
        EXPECT_TRUE(paint_generation_growth(genome, canvas, [&](int k, int n, const raster_canvas& frame) {
            EXPECT_EQ(n, 10);
            EXPECT_EQ(k, static_cast<int>(frames.size()) + 1);
            frames.push_back(snapshot(frame));
            return true;
        }, threads));
        ASSERT_EQ(frames.size(), 10u);
        EXPECT_EQ(frames.back(), whole_picture(genome, 64, 48));
        // Each generation is fitted anew: the same line, ever finer strokes.
        EXPECT_NE(frames.front(), frames.back());
        if (threads == 1)
            on_one_thread = frames;
        EXPECT_EQ(frames, on_one_thread);
    }
    // A genome that rewrites to nothing at once still shows its one frame.
    raster_canvas canvas(8, 8);
    int frames = 0;
    EXPECT_TRUE(paint_generation_growth("*", canvas, [&](int, int n, const raster_canvas&) { return n == ++frames; }));
    EXPECT_EQ(frames, 1);
}

}  // namespace
