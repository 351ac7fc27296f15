// exact_floor against std::floor over the values that are hard to round:
// integers and their neighbours one 64-bit ulp away, halves, values around
// 2^52 where the shortcut ends, random values of every magnitude, and the
// non-finite ones.
#include "geometry/exact_floor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(ExactFloor, MatchesStdFloor)
{
    const long double inf = std::numeric_limits<long double>::infinity();
    std::vector<long double> values = {0.0L, -0.0L, 0.5L, -0.5L, 1e-4000L, -1e-4000L, inf, -inf, 0x1p52L, -0x1p52L,
                                       0x1p63L, -0x1p64L, std::numeric_limits<long double>::max()};
    for (long double base : {1.0L, 2.0L, 3.0L, 255.0L, 4096.0L, 16384.0L, 0x1p40L, 0x1p52L - 1, 0x1p52L, 0x1p53L})
        for (long double sign : {1.0L, -1.0L})
            for (long double v = sign * base, n = 0; n < 4; ++n) {
                values.push_back(v);
                values.push_back(std::nextafter(v, inf));
                values.push_back(std::nextafter(v, -inf));
                values.push_back(v + sign * 0.5L);
                v = std::nextafter(v, sign * inf);
            }
    std::mt19937_64 engine(31);
    for (int i = 0; i < 200000; ++i) {
        const long double mantissa = std::uniform_real_distribution<long double>(-1, 1)(engine);
        values.push_back(std::ldexp(mantissa, static_cast<int>(engine() % 140) - 70));
    }
    for (long double v : values) {
        EXPECT_EQ(exact_floor(v), std::floor(v)) << static_cast<double>(v);
        EXPECT_EQ(exact_ceil(v), std::ceil(v)) << static_cast<double>(v);
    }
    EXPECT_TRUE(std::isnan(exact_floor(std::numeric_limits<long double>::quiet_NaN())));
    EXPECT_EQ(whole_to_integer(0x1p53L - 1), (std::uint64_t{1} << 53) - 1);
}

}  // namespace
