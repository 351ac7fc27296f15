/*
 * Keeps one generator for the whole process and scales its raw outputs to ranges by multiplying
 * and keeping the high 32 bits.
 */
#include "variation/rnd2.h"

#include <cassert>
#include <random>

namespace {
std::mt19937 generator;
}

void random_seed(std::uint32_t seed) { generator.seed(seed); }

std::uint32_t random_u32() { return static_cast<std::uint32_t>(generator()); }

std::int32_t scale_below(std::uint32_t r, std::int32_t n)
{
    if (n <= 0)
        return 0;
    // The product needs 64 bits. With r = 2^31 and n = 62 it gives 31, the middle of the range.
    return static_cast<std::int32_t>((std::uint64_t{r} * static_cast<std::uint64_t>(n)) >> 32);
}

std::int32_t scale_between(std::uint32_t r, std::int32_t min, std::int32_t max)
{
    assert(min <= max);
    // Widened before subtracting, because the full int32 range has a span of 2^32.
    const auto span = static_cast<std::uint64_t>(std::int64_t{max} - min + 1);
    return static_cast<std::int32_t>(min + static_cast<std::int64_t>((std::uint64_t{r} * span) >> 32));
}

std::int32_t random_below(std::int32_t n) { return scale_below(random_u32(), n); }

std::int32_t random_between(std::int32_t min, std::int32_t max)
{
    assert(min <= max);
    return scale_between(random_u32(), min, max);
}
