/*
 * Checks the seeded generator against std::mt19937, the scaling of its 32-bit outputs to ranges,
 * and a shuffle that draws from std::rand instead. Both sources keep global state, so a test seeds
 * the one it draws from before comparing sequences.
 */
#include "variation/rnd2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

TEST(RandomSource, FollowsTheReferenceMersenneTwister)
{
    std::mt19937 reference(12345);
    random_seed(12345);
    for (int i = 0; i < 2000; ++i)  // crosses the 624-word regeneration
        ASSERT_EQ(random_u32(), reference());
}

TEST(RandomSource, ScalingBoundaries)
{
    struct scaling_case {
        std::uint32_t r;
        std::int32_t min, max, expected;
    };
    // Expected values are min + floor(r * (max - min + 1) / 2^32). For 1 to 3, r = 1431655765
    // gives 3r = 2^32 - 1 and stays at 1, while the next r passes 2^32 and gives 2.
    const scaling_case between[] = {
        {0, 1, 2, 1},          {2147483647u, 1, 2, 1}, {2147483648u, 1, 2, 2},
        {1431655765u, 1, 3, 1}, {1431655766u, 1, 3, 2}, {2863311530u, 1, 3, 2},
        {2863311531u, 1, 3, 3}, {4294967295u, 1, 3, 3}, {4294967295u, 0, 2147483647, 2147483647},
    };
    for (const auto& c : between)
        EXPECT_EQ(scale_between(c.r, c.min, c.max), c.expected) << c.r << " " << c.max;
    for (std::int32_t n : {1, 2, 7, 62, 2147483647}) {
        EXPECT_EQ(scale_below(0, n), 0);
        EXPECT_EQ(scale_below(4294967295u, n), n - 1);
    }
    EXPECT_EQ(scale_below(4294967295u, 0), 0);
}

TEST(RandomSource, EveryDrawConsumesOneOutput)
{
    random_seed(7);
    random_below(1);
    // Ranges with a single possible result must still draw, or later numbers would shift.
    random_below(0);
    random_between(1, 3);
    std::mt19937 reference(7);
    reference.discard(3);
    EXPECT_EQ(random_u32(), reference());
}

TEST(RandomSource, ShuffleSwapsEachPositionWithAnEarlierOneByRand)
{
    for (int n : {0, 1, 2, 5}) {
        std::vector<int> items(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            items[static_cast<std::size_t>(i)] = i;
        std::vector<int> expected = items;
        std::srand(99);
        for (std::size_t i = 1; i < expected.size(); ++i)
            std::swap(expected[i], expected[static_cast<std::size_t>(std::rand()) % (i + 1)]);
        // One more or one fewer draw inside shuffle would leave rand() at another place in its
        // sequence.
        const int next_expected = std::rand();

        std::srand(99);
        shuffle(items);
        EXPECT_EQ(items, expected) << n;
        EXPECT_EQ(std::rand(), next_expected) << "rand() called n - 1 times for n = " << n;
    }
}
