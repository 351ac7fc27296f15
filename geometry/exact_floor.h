// exact_floor.h - floor of an extended value, without the x87
// rounding-mode switches that std::floor and long double to integer
// conversions cost (each one stalls the floating-point pipeline).
//
// Below 2^52 in magnitude, the nearest double lies no farther from v than
// the integers next to v (they are doubles too, and rounding is monotonic),
// so truncating it gives floor(v) or floor(v) + 1; one comparison in full
// precision tells which. Larger values, infinities and NaN take
// extended_floor. The result equals floor(v) for every v (a -0.0 may come
// out as +0.0).
#pragma once

#include "numeric/extended.h"

#include <cstdint>

inline extended exact_floor(extended v)
{
    if (!(extended_fabs(v) < 0x1p52))
        return extended_floor(v);
    const auto truncated = static_cast<extended>(static_cast<std::int64_t>(static_cast<double>(v)));
    return truncated > v ? truncated - 1 : truncated;
}

inline extended exact_ceil(extended v) { return -exact_floor(-v); }

// A whole number 0 <= v < 2^53, as an integer, also without the switches.
inline std::uint64_t whole_to_integer(extended v)
{
    return static_cast<std::uint64_t>(static_cast<double>(v));
}
