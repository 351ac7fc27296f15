// soft_extended.h - the x87 80-bit extended format in software: a 64-bit
// significand with its integer bit explicit, a 15-bit exponent (bias 16383)
// and a sign, with subnormals, infinities and NaNs as the x87 unit makes
// them. Every operation rounds to nearest, ties to even, exactly as the x87
// unit does at its default 64-bit precision, so a program computes the same
// bits with this type on any processor as with long double on x86.
//
// Only what the engine uses: + - * / and unary minus, comparisons, floor,
// fabs, isfinite, isnan; exact conversions from double and from integers,
// and conversion to double rounded to nearest. NaN results follow the x87
// rules: an invalid operation (inf - inf, 0 * inf, 0 / 0, inf / inf) gives
// the negative default NaN; otherwise the NaN operand (quieted) comes out,
// of two the one with the larger significand, the positive one on a tie.
//
// Usage:
//     soft_extended x = 0.1;                 // exactly the double 0.1
//     soft_extended y = x * 3 + 1;
//     double d = static_cast<double>(y);
#pragma once

// <cmath> comes before the class's own fabs, isfinite and isnan: GCC takes
// a ::fabs(double) declared after a function of that name for an overload,
// no longer its builtin, and every fabs of a double in the engine would
// then call the library.
#include <cmath>

#include <bit>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>

class soft_extended {
public:
    constexpr soft_extended() = default;
    // Exact: every double is an extended value.
    constexpr soft_extended(double d) { *this = from_double(d); }
    // Exact: every integer of up to 64 bits is an extended value.
    template <std::integral Integer>
    constexpr soft_extended(Integer i)
    {
        if constexpr (std::is_signed_v<Integer>)
            *this = from_integer(i < 0, i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i));
        else
            *this = from_integer(false, static_cast<std::uint64_t>(i));
    }

    // The value with these fields (the 10 bytes of an x87 value).
    static constexpr soft_extended from_fields(std::uint16_t sign_exponent, std::uint64_t significand)
    {
        soft_extended v;
        v.significand_ = significand;
        v.sign_exponent_ = sign_exponent;
        return v;
    }
    constexpr std::uint64_t significand() const { return significand_; }
    constexpr std::uint16_t sign_exponent() const { return sign_exponent_; }

    // Rounded to the nearest double, ties to even.
    explicit operator double() const;

    friend soft_extended operator+(soft_extended a, soft_extended b);
    friend soft_extended operator-(soft_extended a, soft_extended b);
    friend soft_extended operator*(soft_extended a, soft_extended b);
    friend soft_extended operator/(soft_extended a, soft_extended b);
    friend constexpr soft_extended operator-(soft_extended a)
    {
        return from_fields(a.sign_exponent_ ^ 0x8000, a.significand_);
    }

    friend bool operator==(soft_extended a, soft_extended b) { return compare(a, b) == order::equal; }
    friend bool operator<(soft_extended a, soft_extended b) { return compare(a, b) == order::less; }
    friend bool operator>(soft_extended a, soft_extended b) { return compare(a, b) == order::greater; }
    friend bool operator<=(soft_extended a, soft_extended b)
    {
        const order o = compare(a, b);
        return o == order::less || o == order::equal;
    }
    friend bool operator>=(soft_extended a, soft_extended b)
    {
        const order o = compare(a, b);
        return o == order::greater || o == order::equal;
    }

    friend constexpr soft_extended fabs(soft_extended a) { return from_fields(a.sign_exponent_ & 0x7fff, a.significand_); }
    friend constexpr bool isfinite(soft_extended a) { return (a.sign_exponent_ & 0x7fff) != 0x7fff; }
    friend constexpr bool isnan(soft_extended a)
    {
        return !isfinite(a) && (a.significand_ << 1) != 0;
    }
    // The largest integer not above a (infinities unchanged, NaN quieted).
    friend soft_extended floor(soft_extended a);

    // As glibc's printf("%La") prints an x87 long double.
    std::string hex() const;

private:
    enum class order { less, equal, greater, unordered };
    static order compare(soft_extended a, soft_extended b);

    static constexpr soft_extended from_integer(bool negative, std::uint64_t magnitude)
    {
        if (magnitude == 0)
            return from_fields(negative ? 0x8000 : 0, 0);
        const int shift = std::countl_zero(magnitude);
        return from_fields(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (16383 + 63 - shift)), magnitude << shift);
    }

    static constexpr soft_extended from_double(double d)
    {
        const auto bits = std::bit_cast<std::uint64_t>(d);
        const std::uint16_t sign = (bits >> 63) ? 0x8000 : 0;
        const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (exponent == 0x7ff) {
            // Infinity, or a NaN quieted as loading it quiets it.
            const std::uint64_t quiet = fraction ? std::uint64_t{1} << 62 : 0;
            return from_fields(sign | 0x7fff, std::uint64_t{1} << 63 | quiet | fraction << 11);
        }
        if (exponent == 0) {
            if (fraction == 0)
                return from_fields(sign, 0);
            const int shift = std::countl_zero(fraction);
            return from_fields(static_cast<std::uint16_t>(sign | (16383 - 1022 - 1 - (shift - 12))), fraction << shift);
        }
        return from_fields(static_cast<std::uint16_t>(sign | (exponent - 1023 + 16383)),
                           std::uint64_t{1} << 63 | fraction << 11);
    }

    std::uint64_t significand_ = 0;
    std::uint16_t sign_exponent_ = 0;
};

template <>
struct std::numeric_limits<soft_extended> {
    static constexpr bool is_specialized = true;
    static constexpr soft_extended quiet_NaN() { return soft_extended::from_fields(0x7fff, 0xc000000000000000); }
    static constexpr soft_extended infinity() { return soft_extended::from_fields(0x7fff, 0x8000000000000000); }
};
