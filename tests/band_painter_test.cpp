// Pictures painted band by band (band_painter.h) and the order of items made
// on several threads (parallel_rounds.h). Both run under ThreadSanitizer too.
#include "raster/band_painter.h"
#include "raster/paint_record.h"
#include "raster/parallel_rounds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

TEST(BandPainter, JoinedBandsAreTheOnePiecePicture)
{
    // Thick strokes that cross many bands, round and flat ends, translucency.
    for (const char* genome : {"*|[+$(((*)))](*{*[-$*]*}*)O*!+$D{{*}}*", "*|*[++$R*][--$G(*]{*}aaaa"}) {
        genome_record record(genome);
        // The reference, painted in one piece; each banded picture must match it byte for byte.
        raster_canvas whole(301, 203);
        paint_record(record, whole);
        // Bands of 7 divide the 203 rows evenly into 29, bands of 50 leave a last one of 3 rows,
        // 203 makes a single band, and 1 makes every row its own.
        for (const auto& [threads, band_rows] : {std::pair{1u, 7}, {3u, 50}, {2u, 203}, {4u, 1}}) {
            std::vector<std::uint8_t> joined;
            int next_top = 0;
            ASSERT_TRUE(paint_in_bands(
                record, 301, 203, threads,
                [&](const raster_canvas& band) {
                    // Each band must begin where the last one ended, whichever thread finished
                    // first. Appending them in the order they arrive depends on this.
                    EXPECT_EQ(band.band_top(), next_top);
                    next_top += band.band_rows();
                    // Three bytes a pixel with no padding between rows, so a band is one block of
                    // band_rows() * 301 * 3 bytes.
                    joined.insert(joined.end(), band.pixels(), band.pixels() + band.band_rows() * 301 * 3);
                    return true;
                },
                band_rows));
            // Has to hold before memcmp, which would otherwise read past the end of a shorter
            // buffer.
            ASSERT_EQ(joined.size(), std::size_t{301} * 203 * 3);
            EXPECT_EQ(std::memcmp(joined.data(), whole.pixels(), joined.size()), 0)
                << genome << ", " << threads << " threads, bands of " << band_rows;
        }
    }
}

TEST(BandPainter, StopsWhenABandIsRefused)
{
    genome_record record("*|*[+$*]");
    int bands = 0;
    // 50 rows in bands of 5 would make ten. The callback refuses the third, so it must not be
    // called again and the result is false.
    EXPECT_FALSE(paint_in_bands(record, 50, 50, 2, [&](const raster_canvas&) { return ++bands < 3; }, 5));
    EXPECT_EQ(bands, 3);
}

TEST(ParallelRounds, ItemsArriveInOrderWhateverTheThreads)
{
    // The round sizes include one below most of the thread counts and one well above the 37 items.
    for (unsigned threads : {1u, 2u, 5u})
        for (std::size_t round : {std::size_t{1}, std::size_t{3}, std::size_t{100}}) {
            std::vector<std::size_t> used;
            EXPECT_TRUE(make_in_rounds<std::string>(
                37, threads, round, [](std::size_t i) { return std::to_string(i * i); },
                [&](std::size_t i, std::string& item) {
                    EXPECT_EQ(item, std::to_string(i * i));
                    // Pushed without a lock, so the test counts on items being handed over one at
                    // a time.
                    used.push_back(i);
                    return true;
                }));
            ASSERT_EQ(used.size(), 37u);
            for (std::size_t i = 0; i < used.size(); ++i)
                EXPECT_EQ(used[i], i);
        }
    // With no items neither function may run: the first would throw and the second would refuse.
    // The result is still true, as nothing was stopped.
    EXPECT_TRUE(make_in_rounds<int>(0, 2, 4, [](std::size_t) -> int { throw std::logic_error("none made"); },
                                    [](std::size_t, int&) { return false; }));
}

TEST(ParallelRounds, StopsEarlyAndPassesFailuresOn)
{
    std::size_t used = 0;
    // The sixth item is refused, so the count has to stay at 6 of 100.
    EXPECT_FALSE(make_in_rounds<int>(
        100, 3, 4, [](std::size_t i) { return static_cast<int>(i); },
        [&](std::size_t, int&) { return ++used < 6; }));
    EXPECT_EQ(used, 6u);
    EXPECT_THROW(make_in_rounds<int>(
                     20, 3, 4,
                     [](std::size_t i) -> int {
                         // Thrown while an item is being made, possibly on a helper thread, where
                         // an uncaught exception would end the program. It has to reach the caller
                         // with its type kept.
                         if (i == 9)
                             throw std::bad_alloc();
                         return 0;
                     },
                     [](std::size_t, int&) { return true; }),
                 std::bad_alloc);
}
