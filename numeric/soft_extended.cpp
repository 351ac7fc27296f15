/*
 * Does x87 arithmetic with 64- and 128-bit integers alone. The four operators settle NaN, then
 * infinity, then zero, so the arithmetic behind those tests only meets finite nonzero values,
 * unpacked to an integer times a power of two. Sums, products and quotients end in
 * round_to_format, which rounds once from the exact result or from one that carries a sticky flag.
 * Comparison, floor and the conversions to double and text read the fields directly. No state is
 * kept between calls.
 */
#include "numeric/soft_extended.h"

#include <cstdio>

namespace {

using u128 = unsigned __int128;

constexpr std::uint16_t sign_bit = 0x8000;
constexpr int max_field = 0x7fff;
constexpr int bias = 16383;
constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;

const soft_extended default_nan = soft_extended::from_fields(sign_bit | max_field, integer_bit | quiet_bit);

bool negative(soft_extended v) { return (v.sign_exponent() & sign_bit) != 0; }
int field(soft_extended v) { return v.sign_exponent() & max_field; }
bool is_zero(soft_extended v) { return field(v) == 0 && v.significand() == 0; }
bool is_infinite(soft_extended v) { return field(v) == max_field && v.significand() == integer_bit; }
bool is_signaling(soft_extended v) { return isnan(v) && !(v.significand() & quiet_bit); }

soft_extended signed_zero(bool minus) { return soft_extended::from_fields(minus ? sign_bit : 0, 0); }
soft_extended signed_infinity(bool minus)
{
    return soft_extended::from_fields((minus ? sign_bit : 0) | max_field, integer_bit);
}
soft_extended quieted(soft_extended v) { return soft_extended::from_fields(v.sign_exponent(), v.significand() | quiet_bit); }

// The NaN an operation with a NaN operand gives, as the x87 unit picks it:
// a quiet one before a signaling one, then the larger significand, then the
// positive sign.
soft_extended propagated_nan(soft_extended a, soft_extended b)
{
    // At least one operand must be a NaN: when b is not one, a is returned without a test.
    if (!isnan(b))
        return quieted(a);
    if (!isnan(a))
        return quieted(b);
    if (is_signaling(a) != is_signaling(b))
        return quieted(is_signaling(a) ? b : a);
    if (a.significand() != b.significand())
        return quieted(a.significand() > b.significand() ? a : b);
    return quieted(negative(a) ? b : a);
}

// A finite value as significand x 2^exponent.
struct unpacked {
    std::uint64_t significand;
    int exponent;
};

unpacked unpack(soft_extended v)
{
    // A subnormal has the same exponent as field 1 and merely lacks the integer bit, so fields 0
    // and 1 both give 1 - 16383 - 63 = -16445. The value 1.0 (field 16383, significand 2^63) gives
    // exponent -63.
    return {v.significand(), (field(v) == 0 ? 1 : field(v)) - bias - 63};
}

// Position of the highest set bit plus one; zero gives 0, because countl_zero of a 64-bit zero is
// 64.
int bit_length(u128 m)
{
    const auto high = static_cast<std::uint64_t>(m >> 64);
    return high ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(m));
}

// The value (m + s) x 2^e, where s is 0 when `inexact` is false and else
// some number strictly between 0 and 1 (callers give m at least 66 bits
// then), rounded to the format: nearest, ties to even, gradual underflow,
// overflow to infinity.
soft_extended round_to_format(bool minus, int e, u128 m, bool inexact)
{
    if (m == 0)
        return signed_zero(minus);
    const int length = bit_length(m);
    // The exponent field if the leading bit becomes the integer bit: for 1.0, m = 2^63 and e = -63
    // give -63 + 63 + 16383 = 16383. Below 1 the result is subnormal, and each step below costs
    // one more dropped bit.
    const int normal_field = e + length - 1 + bias;
    // Bits to drop: down to 64, and further for a subnormal result.
    const int drop = length - 64 + (normal_field < 1 ? 1 - normal_field : 0);
    u128 kept;
    if (drop <= 0) {
        kept = m << -drop;
    } else if (drop > length) {
        kept = 0;  // below half the smallest subnormal
    } else {
        // A shift by 128 is undefined for a 128-bit type, so that case is written out. With drop
        // equal to length, m can still reach half a unit and round up to 1.
        kept = drop == 128 ? 0 : m >> drop;
        const u128 rest = m - (drop == 128 ? 0 : kept << drop);
        const u128 half = u128{1} << (drop - 1);
        // With drop = 2, dropped bits 10 are a tie: kept 5 becomes 6 and kept 6 stays. If
        // `inexact` is set the true value lies above the tie, so 6 becomes 7. A rest below half
        // needs no look at `inexact`, since adding less than 1 cannot reach half.
        if (rest > half || (rest == half && (inexact || (kept & 1))))
            ++kept;
    }
    int result_field = normal_field < 1 ? 0 : normal_field;
    if (kept >> 64) {  // rounded up to 2^64
        // Only zeros are shifted out, so the carry needs no second rounding.
        kept >>= 1;
        ++result_field;
    } else if (result_field == 0 && (kept >> 63)) {  // a subnormal rounded up to the smallest normal
        result_field = 1;
    }
    // Tested after rounding, so a carry out of the largest finite field also becomes infinity.
    if (result_field >= max_field)
        return signed_infinity(minus);
    return soft_extended::from_fields(static_cast<std::uint16_t>((minus ? sign_bit : 0) | result_field),
                                      static_cast<std::uint64_t>(kept));
}

// Handles both sum and difference: subtraction only flips the sign taken for b. The flip is held
// in b_negative and b stays as it is, so a NaN operand comes out with its own sign.
soft_extended add(soft_extended a, soft_extended b, bool subtract)
{
    const bool b_negative = negative(b) != subtract;
    if (isnan(a) || isnan(b))
        return propagated_nan(a, b);
    if (is_infinite(a) || is_infinite(b)) {
        if (is_infinite(a) && is_infinite(b) && negative(a) != b_negative)
            return default_nan;
        return is_infinite(a) ? a : signed_infinity(b_negative);
    }
    // A zero sum is negative only when both terms are, as in -0 + -0 or -0 - +0.
    if (is_zero(a) && is_zero(b))
        return signed_zero(negative(a) && b_negative);
    if (is_zero(b))
        return round_to_format(negative(a), unpack(a).exponent, unpack(a).significand, false);
    // The significand already fits the format, so nothing is rounded here; the call serves to
    // apply the sign b has after the flip.
    if (is_zero(a))
        return round_to_format(b_negative, unpack(b).exponent, unpack(b).significand, false);
    unpacked x = unpack(a);
    unpacked y = unpack(b);
    bool x_negative = negative(a);
    bool y_negative = b_negative;
    // Each sign must move with its value. From here x has the larger or equal exponent and gap is
    // not negative.
    if (x.exponent < y.exponent) {
        std::swap(x, y);
        std::swap(x_negative, y_negative);
    }
    const int gap = x.exponent - y.exponent;
    u128 big;
    u128 small;
    int exponent;
    bool inexact = false;
    // Up to this gap the sum is exact in 128 bits: x shifted by 63 takes at most 127 bits, and y
    // adds less than 2^64.
    if (gap <= 63) {
        big = u128{x.significand} << gap;
        small = y.significand;
        exponent = y.exponent;
    } else {
        // y lies wholly below x's last bit: what of it falls below 2^-64 of
        // x's unit only tells that the sum is inexact.
        big = u128{x.significand} << 64;
        // The bounds keep the 64-bit shifts defined. At gap 64 the shift is 0 and all of y is
        // kept; from gap 128 on nothing of y is left but the sticky flag, which is true because y
        // is not zero. The low half of `big` is empty, so adding `small` cannot overflow.
        const int shift = gap - 64;
        small = shift >= 64 ? 0 : y.significand >> shift;
        inexact = shift >= 64 ? true : (y.significand & ((std::uint64_t{1} << shift) - 1)) != 0;
        exponent = x.exponent - 64;
    }
    if (x_negative == y_negative)
        return round_to_format(x_negative, exponent, big + small, inexact);
    // Exact cancellation gives +0 whichever operand was negative, as rounding to nearest requires.
    if (big == small && !inexact)
        return signed_zero(false);
    bool minus = x_negative;
    if (small > big) {  // only when gap is 0
        std::swap(big, small);
        minus = y_negative;
    }
    // big - small - s with 0 < s < 1 is (big - small - 1) + (1 - s).
    return round_to_format(minus, exponent, big - small - (inexact ? 1 : 0), inexact);
}

}  // namespace

soft_extended operator+(soft_extended a, soft_extended b) { return add(a, b, false); }
soft_extended operator-(soft_extended a, soft_extended b) { return add(a, b, true); }

soft_extended operator*(soft_extended a, soft_extended b)
{
    const bool minus = negative(a) != negative(b);
    if (isnan(a) || isnan(b))
        return propagated_nan(a, b);
    if (is_infinite(a) || is_infinite(b)) {
        if (is_zero(a) || is_zero(b))
            return default_nan;
        return signed_infinity(minus);
    }
    if (is_zero(a) || is_zero(b))
        return signed_zero(minus);
    const unpacked x = unpack(a);
    const unpacked y = unpack(b);
    // Two 64-bit significands have a product of at most 128 bits, so it is exact and rounded just
    // once.
    return round_to_format(minus, x.exponent + y.exponent, u128{x.significand} * y.significand, false);
}

soft_extended operator/(soft_extended a, soft_extended b)
{
    const bool minus = negative(a) != negative(b);
    if (isnan(a) || isnan(b))
        return propagated_nan(a, b);
    // Infinity is tested before a zero divisor, so inf / 0 is a signed infinity and only inf / inf
    // is invalid.
    if (is_infinite(a))
        return is_infinite(b) ? default_nan : signed_infinity(minus);
    if (is_infinite(b))
        return signed_zero(minus);
    if (is_zero(b))
        return is_zero(a) ? default_nan : signed_infinity(minus);
    if (is_zero(a))
        return signed_zero(minus);
    unpacked x = unpack(a);
    unpacked y = unpack(b);
    // Subnormals are shifted up until the top bit is set. Both significands then lie in 2^63 ..
    // 2^64 - 1, their ratio exceeds 1/2, and the first quotient has at least 64 bits.
    for (unpacked* u : {&x, &y}) {
        const int shift = std::countl_zero(u->significand);
        u->significand <<= shift;
        u->exponent -= shift;
    }
    // 64 + 2 bits of quotient at least, and the remainder as the sticky bit.
    const u128 numerator = u128{x.significand} << 64;
    const u128 first = numerator / y.significand;
    // Shifting the numerator by 66 at once would not fit 128 bits, so the last two quotient bits
    // come from the remainder, which is below 2^64 and has room. For 1 / 1, `first` is 2^64, the
    // quotient 2^66 and the exponent -66.
    const u128 remainder = (numerator % y.significand) << 2;
    const u128 quotient = first << 2 | remainder / y.significand;
    const bool inexact = remainder % y.significand != 0;
    return round_to_format(minus, x.exponent - y.exponent - 66, quotient, inexact);
}

soft_extended::order soft_extended::compare(soft_extended a, soft_extended b)
{
    // Unordered makes ==, <, >, <= and >= all false, which is how NaN compares.
    if (isnan(a) || isnan(b))
        return order::unordered;
    if (is_zero(a) && is_zero(b))
        return order::equal;
    // With the field above the significand, one integer comparison orders magnitudes.
    const auto magnitude = [](soft_extended v) { return u128{static_cast<std::uint64_t>(field(v))} << 64 | v.significand(); };
    if (negative(a) != negative(b))
        return negative(a) ? order::less : order::greater;
    const u128 ma = magnitude(a);
    const u128 mb = magnitude(b);
    if (ma == mb)
        return order::equal;
    // For negative values the larger magnitude is the lesser: with -2 and -1, ma < mb is false,
    // which differs from the true sign, so the result is less.
    return (ma < mb) != negative(a) ? order::less : order::greater;
}

soft_extended::operator double() const
{
    const bool minus = negative(*this);
    const std::uint64_t sign = minus ? std::uint64_t{1} << 63 : 0;
    // The quiet bit is set and the upper payload bits are kept; the low 11 do not fit a double.
    if (isnan(*this))
        return std::bit_cast<double>(sign | std::uint64_t{0x7ff8} << 48 | (significand_ & ~integer_bit) >> 11);
    if (is_infinite(*this))
        return std::bit_cast<double>(sign | std::uint64_t{0x7ff} << 52);
    if (is_zero(*this))
        return std::bit_cast<double>(sign);
    unpacked x = unpack(*this);
    const int shift = std::countl_zero(x.significand);
    x.significand <<= shift;
    x.exponent -= shift;
    // value = significand x 2^exponent, the significand's top bit set.
    const int double_field = x.exponent + 63 + 1023;
    // A double keeps 53 of the 64 bits, fewer when subnormal. Taking both cuts together avoids
    // rounding twice. For 2^-1074 the field is -51, so 11 + 52 = 63 bits go and `kept` is 1.
    const int drop = 11 + (double_field < 1 ? 1 - double_field : 0);
    if (drop > 64)
        return std::bit_cast<double>(sign);  // below half the smallest subnormal
    u128 kept = u128{x.significand} >> drop;
    const u128 rest = x.significand - (kept << drop);
    const u128 half = u128{1} << (drop - 1);
    if (rest > half || (rest == half && (kept & 1)))
        ++kept;
    int result_field = double_field < 1 ? 0 : double_field;
    // A carry to 2^53 moves up one exponent; a subnormal that reaches 2^52 has become the smallest
    // normal double.
    if (kept >> 53) {
        kept >>= 1;
        ++result_field;
    } else if (result_field == 0 && (kept >> 52)) {
        result_field = 1;
    }
    if (result_field >= 0x7ff)
        return std::bit_cast<double>(sign | std::uint64_t{0x7ff} << 52);
    // The leading bit is implicit in a double, so it is masked off.
    const std::uint64_t fraction = static_cast<std::uint64_t>(kept) & ((std::uint64_t{1} << 52) - 1);
    return std::bit_cast<double>(sign | static_cast<std::uint64_t>(result_field) << 52 | fraction);
}

soft_extended floor(soft_extended a)
{
    if (isnan(a))
        return quieted(a);
    if (!isfinite(a) || is_zero(a))
        return a;
    const int unbiased = field(a) - bias;
    if (unbiased >= 63)
        return a;
    // The magnitude is below 1 and not zero, so the floor is -1 or +0.
    if (unbiased < 0)
        return negative(a) ? soft_extended(-1) : signed_zero(false);
    // For 2.5, unbiased is 1 and the low 62 bits are the fraction; clearing them leaves 2. For
    // -2.5 that leaves -2, and subtracting 1 gives -3. The subtraction is exact, as the magnitude
    // stays within 2^63.
    const int fraction_bits = 63 - unbiased;
    const std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
    const bool has_fraction = (a.significand() & fraction_mask) != 0;
    const soft_extended whole = soft_extended::from_fields(a.sign_exponent(), a.significand() & ~fraction_mask);
    return negative(a) && has_fraction ? whole - 1 : whole;
}

std::string soft_extended::hex() const
{
    const bool minus = negative(*this);
    if (isnan(*this))
        return minus ? "-nan" : "nan";
    if (is_infinite(*this))
        return minus ? "-inf" : "inf";
    std::string text = minus ? "-0x" : "0x";
    if (is_zero(*this))
        return text + "0p+0";
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(significand_));
    std::string fraction(digits + 1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    text += digits[0];
    if (!fraction.empty())
        text += "." + fraction;
    // The first hex digit holds the integer bit and three bits below it, hence the extra 3: 1.0
    // prints as 0x8p-3.
    const int exponent = (field(*this) == 0 ? 1 : field(*this)) - bias - 3;
    char tail[16];
    std::snprintf(tail, sizeof tail, "p%+d", exponent);
    return text + tail;
}
