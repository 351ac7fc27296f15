// exact_floor.h - std::floor of an 80-bit long double, without the x87
// rounding-mode switches that std::floor and long double to integer
// conversions cost (each one stalls the floating-point pipeline).
//
// Below 2^52 in magnitude, the nearest double lies no farther from v than
// the integers next to v (they are doubles too, and rounding is monotonic),
// so truncating it gives floor(v) or floor(v) + 1; one comparison in full
// precision tells which. Larger values, infinities and NaN take std::floor.
// The result equals std::floor(v) for every v (a -0.0 may come out as +0.0).
#pragma once

#include <cmath>
#include <cstdint>

inline long double exact_floor(long double v)
{
    if (!(std::fabs(v) < 0x1p52L))
        return std::floor(v);
    const auto truncated = static_cast<long double>(static_cast<std::int64_t>(static_cast<double>(v)));
    return truncated > v ? truncated - 1 : truncated;
}

inline long double exact_ceil(long double v) { return -exact_floor(-v); }

// A whole number 0 <= v < 2^53, as an integer, also without the switches.
inline std::uint64_t whole_to_integer(long double v)
{
    return static_cast<std::uint64_t>(static_cast<double>(v));
}
