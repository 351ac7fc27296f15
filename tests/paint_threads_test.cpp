// The threaded painting step against the one-thread step: the same records,
// painted with any number of threads, on whole canvases and on bands of a
// picture, must leave byte-identical rasters.
#include "raster/paint_record.h"
#include "raster/shared_walk.h"
#include "variation/breed.h"
#include "variation/random_genome.h"
#include "variation/rnd2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::uint8_t> snapshot(const raster_canvas& canvas)
{
    const std::uint8_t* p = canvas.pixels();
    return {p, p + static_cast<std::size_t>(canvas.raster_width()) * canvas.band_rows() * 3};
}

// Genomes as the gallery breeds them: a random start, a few generations of
// breeding. Among them are pictures of a few strokes and of thousands.
std::vector<std::string> bred_genomes()
{
    std::vector<std::string> genomes;
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        random_seed(seed);
        std::string genome = random_genome();
        for (int i = 0; i < 3; ++i)
            genome = breed_genome(genome, genome);
        genomes.push_back(genome);
    }
    // Ten thousand strokes: more than the walk hands over at once.
    genomes.push_back("*|" + std::string(100, '*') + "+$R*");
    // Nested branches across the parts the walk is shared in.
    genomes.push_back("*|[*+$R*]*-$G");
    // A picture with strokes of every length and thickness that crosses every band.
    genomes.push_back("*|[+$(((*)))](*{*[-$*]*}*)O*!+$D{{*}}*");
    return genomes;
}

struct canvas_shape {
    int width, height, band_top, band_rows;
};

TEST(PaintThreads, AnyThreadCountPaintsTheSamePicture)
{
    const canvas_shape shapes[] = {
        {238, 238, 0, 238},  // a gallery cell
        {150, 97, 0, 97},    // wide
        {61, 130, 0, 130},   // tall
        {200, 200, 37, 71},  // a band of a picture, as an export paints it
        {40, 5, 0, 5},       // fewer rows than threads
        {40, 40, 12, 1},     // a band of one row
    };
    for (const std::string& genome : bred_genomes()) {
        genome_record record(genome);
        for (const canvas_shape& s : shapes) {
            raster_canvas alone(s.width, s.height, s.band_top, s.band_rows);
            paint_record(record, alone, 255);
            for (const unsigned threads : {1u, 2u, 3u, 7u, 8u, all_cores()}) {
                raster_canvas shared(s.width, s.height, s.band_top, s.band_rows);
                paint_record(record, shared, 255, threads);
                EXPECT_EQ(snapshot(shared), snapshot(alone))
                    << genome << " on " << s.width << "x" << s.height << " rows " << s.band_top << "+"
                    << s.band_rows << ", " << threads << " threads";
            }
        }
    }
}

// A walk shared in more bands than threads (a helper that could not be
// started, or one held up elsewhere): the threads there paint every band.
TEST(PaintThreads, FewerThreadsThanBandsPaintEveryBand)
{
    genome_record record(bred_genomes()[10]);
    ASSERT_GE(record.checkpoints.parts(), 2u);
    raster_canvas alone(120, 90);
    paint_record(record, alone, 255);
    for (const int threads : {1, 2, 3}) {
        raster_canvas shared(120, 90);
        shared.clear(255, 255, 255);
        shared_walk walk(record, shared, 7, default_painting_budget, nullptr);
        std::vector<std::thread> others;
        for (int band = 1; band < threads; ++band)
            others.emplace_back([&, band] { walk.work(band, shared); });
        walk.work(0, shared);
        for (std::thread& t : others)
            t.join();
        EXPECT_EQ(snapshot(shared), snapshot(alone)) << threads << " threads for 7 bands";
    }
}

// A smaller painting budget leaves strokes out at the same stroke whatever
// the number of threads.
TEST(PaintThreads, SmallBudgetCutsAlikeOnAnyThreadCount)
{
    genome_record record(bred_genomes()[10]);
    raster_canvas whole(100, 100);
    paint_record(record, whole, 255);
    for (const std::uint64_t budget : {200000u, 1000000u, 3000000u}) {
        raster_canvas alone(100, 100);
        paint_record(record, alone, 255, 1, nullptr, budget);
        EXPECT_NE(snapshot(alone), snapshot(whole)) << budget;
        for (const unsigned threads : {2u, 3u, 7u}) {
            raster_canvas shared(100, 100);
            paint_record(record, shared, 255, threads, nullptr, budget);
            EXPECT_EQ(snapshot(shared), snapshot(alone)) << budget << ", " << threads << " threads";
        }
    }
}

// An abandoned picture stops on every thread and says it is unfinished.
TEST(PaintThreads, AbandonedPictureStops)
{
    genome_record record(bred_genomes()[10]);
    const std::atomic<bool> abandon{true};
    for (const unsigned threads : {1u, 2u, 7u}) {
        raster_canvas canvas(100, 100);
        EXPECT_FALSE(paint_record(record, canvas, 255, threads, &abandon)) << threads << " threads";
    }
}

// A record whose expansion was freed is expanded for the paint and freed
// again, threads or not; the background grey is the caller's.
TEST(PaintThreads, ReleasedExpansionAndBackground)
{
    genome_record record(bred_genomes().back());
    raster_canvas alone(120, 90);
    paint_record(record, alone, 200);
    record.release_expansion();
    raster_canvas shared(120, 90);
    paint_record(record, shared, 200, 0);
    EXPECT_TRUE(record.expansion_released);
    EXPECT_EQ(snapshot(shared), snapshot(alone));
    EXPECT_GE(all_cores(), 1u);
}

// A canvas large enough to be cleared by every thread at once is cleared
// in every row, as the one-thread step clears it.
TEST(PaintThreads, LargeCanvasClearedOnEveryThread)
{
    genome_record record("*|[*+$R*]*-$G");
    raster_canvas alone(2400, 2400);
    paint_record(record, alone, 200);
    for (const unsigned threads : {3u, 7u}) {
        raster_canvas shared(2400, 2400);
        paint_record(record, shared, 200, threads);
        EXPECT_TRUE(snapshot(shared) == snapshot(alone)) << threads << " threads";
    }
}

// Several callers at once, as gallery workers paint their pictures, all
// reading one record, each with a crew of its own or all taking turns with
// one crew: every picture comes out whole.
TEST(PaintThreads, ConcurrentCallersShareARecord)
{
    genome_record record(bred_genomes()[3]);
    raster_canvas alone(96, 96);
    paint_record(record, alone, 255);
    for (const bool one_crew : {false, true}) {
        band_crew shared;
        std::vector<std::vector<std::uint8_t>> pictures(3);
        std::vector<std::thread> callers;
        for (std::size_t i = 0; i < pictures.size(); ++i)
            callers.emplace_back([&, i] {
                raster_canvas canvas(96, 96);
                band_crew own;
                for (int round = 0; round < 4; ++round)
                    paint_record(record, canvas, 255, 2 + static_cast<unsigned>(i), one_crew ? shared : own);
                pictures[i] = snapshot(canvas);
            });
        for (std::thread& caller : callers)
            caller.join();
        for (const auto& picture : pictures)
            EXPECT_EQ(picture, snapshot(alone)) << (one_crew ? "one crew" : "a crew each");
    }
}

}  // namespace
