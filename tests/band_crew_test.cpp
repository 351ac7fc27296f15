// The helpers a painting thread keeps: every job of a run has a thread to
// itself (the jobs below only end once all have started), a crew serves
// run after run of any size, and a thread's crew ends with the thread.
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

TEST(BandCrew, EachThreadHasItsOwnCrewThatEndsWithIt)
{
    band_crew* main_crew = &band_crew::of_this_thread();
    EXPECT_EQ(main_crew, &band_crew::of_this_thread());
    std::vector<std::thread> callers;
    std::vector<band_crew*> crews(3);
    for (std::size_t c = 0; c < crews.size(); ++c)
        callers.emplace_back([&crews, c] {
            crews[c] = &band_crew::of_this_thread();
            for (int round = 0; round < 20; ++round)
                EXPECT_EQ(run_together(*crews[c], 2 + static_cast<int>(c)),
                          std::vector<int>(2 + c, 1));
        });
    for (std::thread& caller : callers)
        caller.join();
    for (band_crew* crew : crews)
        EXPECT_NE(crew, main_crew);
}

}  // namespace
