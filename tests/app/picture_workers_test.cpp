// The worker pool that paints the gallery's pictures: what it delivers is
// the synchronous painting step's picture, urgent orders overtake queued
// ones, and an abandoned order is never delivered.
#include "app/workers/picture_workers.h"
#include "raster/paint_record.h"
#include "variation/breed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

// Paints for a while (tens of milliseconds at 120 pixels), so orders made
// right after it find it still being painted.
std::string slow_genome()
{
    std::string genome = "*|";
    for (int i = 0; i < 200; ++i)
        genome += "*+$*-$";
    return genome;
}

picture_order order_of(std::string genome, int size, unsigned painting_threads = 1)
{
    return {std::move(genome), false, default_edits_per_pass, size, size, 255, painting_threads};
}

std::vector<std::uint64_t> tickets_of(const std::vector<finished_picture>& pictures)
{
    std::vector<std::uint64_t> tickets;
    for (const finished_picture& picture : pictures)
        tickets.push_back(picture.ticket);
    return tickets;
}

}  // namespace

TEST(PictureWorkers, DeliverThePaintingStepsPicture)
{
    std::atomic<int> calls{0};
    picture_workers workers(2, [&] { ++calls; });
    const std::vector<std::string> genomes{"r*|*[+*]", "*|*+$*", "", "1|1111", slow_genome()};
    std::vector<std::uint64_t> tickets;
    for (const std::string& genome : genomes)
        tickets.push_back(workers.order(order_of(genome, 64, tickets.size() % 2 + 1), false));
    workers.wait_until_idle();
    EXPECT_EQ(workers.unfinished(), genomes.size());
    std::vector<finished_picture> done = workers.take_finished();
    EXPECT_EQ(workers.unfinished(), 0u);
    EXPECT_GE(calls, 1);
    ASSERT_EQ(done.size(), genomes.size());
    for (const finished_picture& picture : done) {
        const std::size_t k = std::find(tickets.begin(), tickets.end(), picture.ticket) - tickets.begin();
        ASSERT_LT(k, genomes.size());
        genome_record expected(genomes[k]);
        raster_canvas canvas(64, 64);
        paint_record(expected, canvas);
        EXPECT_EQ(picture.record->genome, genomes[k]);
        EXPECT_TRUE(picture.record->expansion_released);
        EXPECT_EQ(picture.record->min_x, expected.min_x);
        EXPECT_EQ(picture.record->max_y, expected.max_y);
        EXPECT_TRUE(std::equal(canvas.pixels(), canvas.pixels() + 64 * 64 * 3, picture.picture->pixels())) << k;
    }
}

TEST(PictureWorkers, UrgentOrdersOvertakeAndAbandonedOnesNeverCome)
{
    picture_workers workers(1, nullptr);
    const std::uint64_t painting = workers.order(order_of(slow_genome(), 120), false);
    const std::uint64_t queued = workers.order(order_of("*|*+$*", 32), false);
    const std::uint64_t dropped = workers.order(order_of("r*|*[+*]", 32), false);
    const std::uint64_t urgent = workers.order(order_of("**", 32), true);
    workers.abandon(dropped);
    workers.abandon(dropped);  // twice is harmless
    workers.wait_until_idle();
    // The first order may or may not have been taken up before the urgent
    // one came; the urgent one overtakes every order still queued.
    std::vector<std::uint64_t> delivered = tickets_of(workers.take_finished());
    EXPECT_EQ(std::erase(delivered, painting), 1u);
    EXPECT_EQ(delivered, (std::vector{urgent, queued}));

    // Abandoned while being painted: stopped, and nothing is delivered.
    const std::uint64_t stopped = workers.order(order_of(slow_genome(), 952), false);
    workers.abandon(stopped);
    workers.wait_until_idle();
    EXPECT_TRUE(workers.take_finished().empty());
    EXPECT_EQ(workers.unfinished(), 0u);
    workers.abandon(painting);  // long finished: ignored
}
