// soft_extended against the x87 unit's long double, bit for bit: random
// values of every magnitude, subnormals, values near overflow, infinities
// and NaNs, products and sums that round exactly half way, cancellations,
// and the numbers a turtle walk produces. Runs where long double is x87.
#include "numeric/soft_extended.h"

#include "lsystem/turtle.h"
#include "tests/whole_turtle_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64

namespace {

// Equality compares bits, not numbers: +0 and -0 differ, and a NaN equals a NaN with the same sign
// and payload. That lets one ASSERT_EQ check results which == on the floating values would
// misjudge.
struct fields {
    std::uint16_t sign_exponent;
    std::uint64_t significand;
    bool operator==(const fields&) const = default;
};

// Only the ten bytes that hold the value are copied. A long double takes more room than that in
// memory, and its padding may hold anything, so comparing whole objects could fail for equal
// values.
fields of(long double v)
{
    fields f{};
    std::memcpy(&f.significand, &v, 8);
    std::memcpy(&f.sign_exponent, reinterpret_cast<const char*>(&v) + 8, 2);
    return f;
}

fields of(soft_extended v) { return {v.sign_exponent(), v.significand()}; }

long double native(fields f)
{
    long double v = 0;
    std::memcpy(&v, &f.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&v) + 8, &f.sign_exponent, 2);
    return v;
}

soft_extended soft(fields f) { return soft_extended::from_fields(f.sign_exponent, f.significand); }

// Hexadecimal sign and exponent, then significand: 1.0 shows as 3fff:8000000000000000.
std::string shown(fields f)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04x:%016llx", f.sign_exponent, static_cast<unsigned long long>(f.significand));
    return text;
}

// Values the x87 unit itself produces: normals with the integer bit set,
// subnormals and zeros with exponent 0, infinities and NaNs.
class value_source {
public:
    explicit value_source(std::uint64_t seed) : engine_(seed) {}

    fields any()
    {
        const std::uint16_t sign = (engine_() & 1) ? 0x8000 : 0;
        switch (engine_() % 16) {
        case 0: return {static_cast<std::uint16_t>(sign), significand() >> (1 + engine_() % 64)};  // subnormal or 0
        case 1: return {static_cast<std::uint16_t>(sign | (1 + engine_() % 80)), normal()};        // smallest normals
        case 2: return {static_cast<std::uint16_t>(sign | (0x7ffe - engine_() % 80)), normal()};   // near overflow
        case 3: return {static_cast<std::uint16_t>(sign | 0x7fff), std::uint64_t{1} << 63};       // infinity
        case 4: return {static_cast<std::uint16_t>(sign | 0x7fff), nan()};
        case 5: return {static_cast<std::uint16_t>(sign), 0};
        case 6: return short_significand(sign);  // exact products and half-way ties
        // Nine draws in sixteen land here, with exponents from 2^-70 to 2^69, so products and
        // quotients of two such values stay far from overflow and underflow.
        default: return {static_cast<std::uint16_t>(sign | (16383 - 70 + engine_() % 140)), normal()};
        }
    }

    // A value within 2^-70 .. 2^70 of `near` in relative size, sign random:
    // sums and differences that round, cancel or tie.
    fields close_to(fields near)
    {
        const int field = near.sign_exponent & 0x7fff;
        // Zeros, subnormals, infinities and NaNs have no normal exponent to move away from, so an
        // unrelated value stands in.
        if (field == 0 || field == 0x7fff)
            return any();
        // The offset runs from -70 to 70, and the clamp keeps the result a normal number: from
        // field 30 an offset of -50 would give -20 and becomes 1.
        const int shifted = std::clamp(field - 70 + static_cast<int>(engine_() % 141), 1, 0x7ffe);
        const std::uint16_t sign = (engine_() & 1) ? 0x8000 : 0;
        // One time in four the significand is kept, so an equal exponent can make a sum or
        // difference cancel to zero. Scrambling the low eight bits below leaves a small remainder
        // instead.
        std::uint64_t m = engine_() % 4 == 0 ? near.significand : normal();
        if (engine_() % 2)
            m ^= engine_() & 0xff;
        return {static_cast<std::uint16_t>(sign | shifted), m | std::uint64_t{1} << 63};
    }

private:
    std::uint64_t significand() { return engine_(); }
    std::uint64_t normal() { return engine_() | std::uint64_t{1} << 63; }
    // Bit 62 makes the NaN quiet; otherwise bit 0 is set, because an all-zero fraction would be
    // the encoding of infinity.
    std::uint64_t nan() { return std::uint64_t{1} << 63 | (engine_() % 2 ? std::uint64_t{1} << 62 : 1) | (engine_() & 0xfff); }
    fields short_significand(std::uint16_t sign)
    {
        const std::uint64_t odd = (engine_() >> 31) | 1;  // 33 bits
        // Bits 32 and 0 of the 33-bit number are both set, and the shift puts the upper one at the
        // integer bit. The product of two such numbers has 65 or 66 bits and is odd; with 65, the
        // single bit beyond the 64 kept is 1, an exact tie.
        return {static_cast<std::uint16_t>(sign | (16383 - 40 + engine_() % 80)), (odd | std::uint64_t{1} << 32) << 31};
    }

    std::mt19937_64 engine_;
};

// Both results the same bits, or else a message naming the operands.
void expect_same(long double expected, soft_extended actual, const char* what, fields a, fields b)
{
    // A failed ASSERT returns from this helper alone, so the callers run on and the test loops
    // must ask HasFatalFailure() to stop.
    ASSERT_EQ(of(expected), of(actual)) << what << " of " << shown(a) << " and " << shown(b) << ": x87 "
                                        << shown(of(expected)) << ", software " << shown(of(actual));
}

void check_pair(fields a, fields b)
{
    const long double x = native(a);
    const long double y = native(b);
    const soft_extended sx = soft(a);
    const soft_extended sy = soft(b);
    expect_same(x + y, sx + sy, "sum", a, b);
    expect_same(x - y, sx - sy, "difference", a, b);
    expect_same(x * y, sx * sy, "product", a, b);
    expect_same(x / y, sx / sy, "quotient", a, b);
    // All the comparisons are checked because none follows from another when an operand is a NaN:
    // x < y and x >= y are then both false.
    ASSERT_EQ(x == y, sx == sy) << shown(a) << " == " << shown(b);
    ASSERT_EQ(x < y, sx < sy) << shown(a) << " < " << shown(b);
    ASSERT_EQ(x <= y, sx <= sy) << shown(a) << " <= " << shown(b);
    ASSERT_EQ(x > y, sx > sy) << shown(a) << " > " << shown(b);
    ASSERT_EQ(x >= y, sx >= sy) << shown(a) << " >= " << shown(b);
}

void check_one(fields a)
{
    const long double x = native(a);
    const soft_extended sx = soft(a);
    const double d = static_cast<double>(x);
    const double sd = static_cast<double>(sx);
    // Comparing the doubles as integers tells -0 from +0 and lets equal NaNs match.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(d), std::bit_cast<std::uint64_t>(sd)) << "to double: " << shown(a);
    expect_same(-x, -sx, "negation", a, a);
    expect_same(std::fabs(x), fabs(sx), "magnitude", a, a);
    expect_same(std::floor(x), floor(sx), "floor", a, a);
    ASSERT_EQ(std::isfinite(x), isfinite(sx)) << shown(a);
    ASSERT_EQ(std::isnan(x), isnan(sx)) << shown(a);
    char text[64];
    // The C standard leaves the leading hexadecimal digit of a normalized number to the library,
    // so hex() has to agree with the printf in use here.
    std::snprintf(text, sizeof text, "%La", x);
    ASSERT_EQ(text, sx.hex()) << shown(a);
}

TEST(SoftExtended, ArithmeticMatchesX87OnRandomOperands)
{
    value_source source(18);
    for (int i = 0; i < 2000000; ++i) {
        const fields a = source.any();
        // Even turns pair the value with a close one, odd turns with an independent one.
        check_pair(a, i % 2 ? source.any() : source.close_to(a));
        if (HasFatalFailure())
            return;
    }
}

TEST(SoftExtended, ConversionsFloorAndPrintingMatchX87)
{
    value_source source(19);
    for (int i = 0; i < 500000; ++i) {
        check_one(source.any());
        if (HasFatalFailure())
            return;
    }
    // Values that round to double exactly half way, and just off it.
    for (std::uint64_t low : {0x400ull, 0xc00ull, 0x3ffull, 0x401ull, 0x7ffull, 0x800ull})
        for (int field : {16383, 1, 0x3c01, 0x3bcd, 0x3bcc, 0x3bcb, 0x43fe, 0x43ff, 0})
            for (std::uint16_t sign : {0, 0x8000}) {
                // Conversion to a normal double drops the low 11 bits, so 0x400 is a tie that
                // rounds down to even and 0xc00 one that rounds up. Field 0x3c01 is the smallest
                // normal double exponent, 0x3bcd the smallest subnormal, 0x3bcc half of that,
                // 0x43fe the largest exponent and 0x43ff beyond it.
                const auto sign_exponent = static_cast<std::uint16_t>(sign | field);
                const std::uint64_t integer_bit = field == 0 ? 0 : std::uint64_t{1} << 63;
                check_one({sign_exponent, integer_bit | low});
                // The upper 52 bits are ones, so rounding up carries through the whole
                // significand; at field 0x43fe that carry turns the result into infinity.
                check_one({sign_exponent, integer_bit | (~std::uint64_t{0} - 0xfff + low)});
            }
    std::mt19937_64 engine(20);
    for (int i = 0; i < 500000; ++i) {
        const double d = std::bit_cast<double>(engine());
        const long double x = d;
        ASSERT_EQ(of(x), of(soft_extended(d))) << "from double " << std::bit_cast<std::uint64_t>(d);
        // A shift of 0 to 63 gives integers of every length, not just huge ones.
        const auto n = static_cast<std::int64_t>(engine() >> (engine() % 64));
        ASSERT_EQ(of(static_cast<long double>(-n)), of(soft_extended(-n))) << "from integer " << -n;
        ASSERT_EQ(of(static_cast<long double>(n)), of(soft_extended(n))) << "from integer " << n;
    }
    // DBL_TRUE_MIN is subnormal as a double but normal in the wider format, so the conversion must
    // normalize it.
    for (double d : {0.0, -0.0, DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN, DBL_MAX, 1.0 / 3}) {
        const long double x = d;
        EXPECT_EQ(of(x), of(soft_extended(d))) << d;
    }
    for (std::int64_t n : {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                           std::int64_t{0}, std::int64_t{-1}})
        EXPECT_EQ(of(static_cast<long double>(n)), of(soft_extended(n))) << n;
    // This value fills all 64 significand bits, and would come out as -1 if converted as signed.
    EXPECT_EQ(of(static_cast<long double>(~std::uint64_t{0})), of(soft_extended(~std::uint64_t{0})));
}

// Every position, step and heading of a long turtle walk, and the values
// derived from them, combined pairwise.
TEST(SoftExtended, TurtleNumbersMatchX87)
{
    std::string text;
    const char moves[] = "*+$R{*>$(*-$G}!*<$)*+$$*{{*[--$*]}}";
    for (int i = 0; i < 6000; ++i)
        text += moves[(i * 7) % (sizeof moves - 1)];
    std::vector<fields> values;
    walk_turtle(text, [&](const turtle_state& s, long double next_x, long double next_y) {
        for (long double v : {s.x, s.y, s.heading, s.turn, s.step, s.line_width, next_x, next_y,
                              s.step * s.line_width * 952})
            values.push_back(of(v));
    }, direction_of);
    // Each call of the lambda adds nine values, so this needs at least 1112 calls; an empty walk
    // would otherwise pass unnoticed.
    ASSERT_GT(values.size(), 10000u);
    for (std::size_t i = 0; i < values.size(); ++i) {
        check_one(values[i]);
        check_pair(values[i], values[(i * 7919 + 13) % values.size()]);
        // Nine places on is the same quantity at the next call, such as x and the following x,
        // which gives differences of nearby numbers. The pairing above reaches across the walk.
        check_pair(values[i], values[(i + 9) % values.size()]);
        if (HasFatalFailure())
            return;
    }
}

TEST(SoftExtended, InvalidOperationsGiveTheDefaultNaN)
{
    const soft_extended inf = std::numeric_limits<soft_extended>::infinity();
    const soft_extended zero = 0;
    // The x87 unit answers an invalid operation with a quiet NaN whose sign bit is set, hence the
    // minus. The operands' signs play no part, as inf / -inf shows.
    const fields default_nan = of(-std::numeric_limits<long double>::quiet_NaN());
    EXPECT_EQ(of(inf - inf), default_nan);
    EXPECT_EQ(of(zero * inf), default_nan);
    EXPECT_EQ(of(zero / zero), default_nan);
    EXPECT_EQ(of(inf / -inf), default_nan);
}

}  // namespace

#endif
