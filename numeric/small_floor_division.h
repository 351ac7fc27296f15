// small_floor_division.h - n / d rounded down, with its remainder, by a
// multiply when both are small, as most of the cell walk's are.
//
// A step along a row divides at most a whole pixel's doubled area,
// |n| <= 2^16, by the run's width d >= 1 on the 1/256 grid, and a steep or
// short edge's steps down its rows divide as little. For d below
// small_divisors a table holds m = ceil(2^28 / d), and then
//     floor(a / d) = (a m) >> 28   for every 0 <= a < 2^17:
// with m d = 2^28 + e, 0 <= e < d, and a = q d + r (0 <= r < d),
// a m / 2^28 = q + (r + a e / 2^28) / d, where a e < 2^17 * 2^11 = 2^28, so
// the fraction stays below (r + 1) / d <= 1. A negative n takes
// floor(n / d) = -floor((|n| + d - 1) / d), whose dividend is below 2^17
// too. Larger dividends and divisors take the processor's division. Either
// way the quotient and remainder are those of floor division, exactly.
//
// Usage:
//     const floored step = floor_divide_small(p, dx);  // any p, dx >= 1
//     const floored any = floor_divide(n, d);          // d > 0, any integers
#pragma once

#include <array>
#include <cstdint>

// The quotient and remainder of n / d rounded down (d > 0, so the remainder
// lies in 0 .. d - 1), both within an int.
struct floored {
    int quotient, remainder;
};

// By the processor's division, for any integer type.
template <class Integer>
__attribute__((always_inline)) inline floored floor_divide(Integer n, Integer d)
{
    Integer quotient = n / d;
    Integer remainder = n % d;
    if (remainder < 0) {
        --quotient;
        remainder += d;
    }
    return {static_cast<int>(quotient), static_cast<int>(remainder)};
}

inline constexpr int small_divisors = 2048;
inline constexpr int small_dividend_bits = 16;
inline constexpr int reciprocal_shift = 28;

inline constexpr std::array<std::uint32_t, small_divisors> small_reciprocals = [] {
    std::array<std::uint32_t, small_divisors> table{};
    for (std::uint64_t d = 1; d < small_divisors; ++d)
        table[d] = static_cast<std::uint32_t>(((std::uint64_t{1} << reciprocal_shift) + d - 1) / d);
    return table;
}();

// Any n, d >= 1; by the table when |n| <= 2^small_dividend_bits and
// d < small_divisors.
__attribute__((always_inline)) inline floored floor_divide_small(int n, int d)
{
    constexpr unsigned most = 1u << small_dividend_bits;
    if (d < small_divisors && static_cast<unsigned>(n) + most <= 2 * most) {
        const std::uint64_t m = small_reciprocals[static_cast<unsigned>(d)];
        const bool negative = n < 0;
        const auto a = static_cast<std::uint64_t>(negative ? d - 1 - n : n);
        int quotient = static_cast<int>((a * m) >> reciprocal_shift);
        if (negative)
            quotient = -quotient;
        return {quotient, n - quotient * d};
    }
    return floor_divide(n, d);
}
