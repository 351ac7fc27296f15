// The helpers of a painting crew: every job of a run has a thread to itself
// (the jobs below only end once all have started), a crew serves run after
// run of any size, and callers sharing a crew take turns with it, which
// keeps as many helpers as the largest run asked for.
#include "raster/band_crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Runs `count` jobs that each wait for all of them to start, the caller
// taking the ones no helper took; returns how often each job ran.
std::vector<int> run_together(band_crew& crew, int count)
{
    std::vector<int> runs(static_cast<std::size_t>(count), 0);
    std::atomic<int> arrived{0};
    const std::function<void(int)> job = [&](int i) {
        ++runs[static_cast<std::size_t>(i)];
        ++arrived;
        while (arrived.load() < count)
            std::this_thread::yield();
    };
    const int started = crew.start(count, job);
    for (int i = started; i < count; ++i)
        job(i);
    crew.wait();
    return runs;
}

TEST(BandCrew, EveryJobOfEveryRunHasAThreadOfItsOwn)
{
    band_crew crew;
    for (int count : {2, 1, 5, 3, 0, 5, 4})
        EXPECT_EQ(run_together(crew, count), std::vector<int>(static_cast<std::size_t>(count), 1)) << count;
}

// Helpers started ahead, from another thread, serve the first run as
// helpers started by it would.
TEST(BandCrew, HelpersStartedAheadServeTheFirstRun)
{
    band_crew crew;
    std::thread([&] { crew.start_helpers(4); }).join();
    EXPECT_EQ(crew.helpers(), 4);
    EXPECT_EQ(run_together(crew, 4), std::vector<int>(4, 1));
    EXPECT_EQ(run_together(crew, 6), std::vector<int>(6, 1));
    EXPECT_EQ(crew.helpers(), 6);
}

TEST(BandCrew, CallersSharingACrewTakeTurns)
{
    band_crew crew;
    std::vector<std::thread> callers;
    for (int c = 0; c < 3; ++c)
        callers.emplace_back([&crew, c] {
            for (int round = 0; round < 20; ++round)
                EXPECT_EQ(run_together(crew, 2 + c), std::vector<int>(static_cast<std::size_t>(2 + c), 1));
        });
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(crew.helpers(), 4);
}

}  // namespace
