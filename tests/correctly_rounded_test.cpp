// The correctly rounded sin, cos and atan2 against MPFR, bit for bit: a
// million arguments of the kinds the turtle and the outlines produce and
// of the kinds that are hard to round or to reduce, and a table of hard
// cases. (tests/correctly_rounded_survey.cpp runs the same comparison on
// every argument of the bench corpus' pictures and tens of millions more.)
#include "numeric/correctly_rounded.h"

#include <gtest/gtest.h>

#include <mpfr.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

bool same(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void expect_sin_cos_correct(double x)
{
    EXPECT_PRED2(same, correctly_rounded_sin(x), mpfr_sin_nearest(x)) << "sin " << std::hexfloat << x;
    EXPECT_PRED2(same, correctly_rounded_cos(x), mpfr_cos_nearest(x)) << "cos " << std::hexfloat << x;
    const sine_and_cosine both = correctly_rounded_sin_cos(x);
    EXPECT_PRED2(same, both.sin, mpfr_sin_nearest(x)) << "sin_cos " << std::hexfloat << x;
    EXPECT_PRED2(same, both.cos, mpfr_cos_nearest(x)) << "sin_cos " << std::hexfloat << x;
}

void expect_atan2_correct(double y, double x)
{
    EXPECT_PRED2(same, correctly_rounded_atan2(y, x), mpfr_atan2_nearest(y, x))
        << "atan2 " << std::hexfloat << y << " " << x;
}

// Arguments whose sine, cosine or arc tangent lies close to a midpoint
// between two doubles, or whose reduction by pi/2 cancels many bits.
const double hard_angles[] = {
    0x1.6ac5b262ca1ffp+849,  // 6381956970095103 x 2^797: the double nearest a multiple of pi/2
    1.5707963267948966, 3.141592653589793, 4.71238898038469, 6.283185307179586,  // k pi/2
    2.356194490192345, 5.497787143782138, 7.0685834705770345,                    // k pi/4
    355.0, 103993.0, 833719.0, 4272943.0,  // numerators of pi's continued fraction convergents
    1e11, 2.29e11, 1e14, 1e22, 1e300, -1e300, DBL_MAX, -DBL_MAX,
    0x1.ffffffffffffep-27, 0x1p-26, 0x1.0000000000001p-26,  // where sin(x) stops rounding to x
    1e-300, DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN, 0.0, -0.0,
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
};

TEST(CorrectlyRounded, HardAnglesMatchMpfr)
{
    for (double x : hard_angles)
        for (double v : {x, std::nextafter(x, 0.0), std::nextafter(x, x + 1)})
            expect_sin_cos_correct(v);
    EXPECT_TRUE(std::isnan(correctly_rounded_sin(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(correctly_rounded_cos(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(same(correctly_rounded_sin(-0.0), -0.0));
    EXPECT_TRUE(same(correctly_rounded_cos(0.0), 1.0));
}

TEST(CorrectlyRounded, HardQuotientsMatchMpfr)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double edges[] = {0.0, -0.0, DBL_TRUE_MIN, -DBL_TRUE_MIN, DBL_MIN, 1.0, -1.0, 3.0, 1e-300, 1e300,
                            DBL_MAX, -DBL_MAX, inf, -inf};
    for (double y : edges)
        for (double x : edges)
            expect_atan2_correct(y, x);
    // Results that underflow to subnormals, round once there.
    for (int e = 0; e < 60; ++e)
        expect_atan2_correct(std::ldexp(1.2345, -1000 - e), std::ldexp(1.5, 20 + e));
    EXPECT_TRUE(std::isnan(correctly_rounded_atan2(std::numeric_limits<double>::quiet_NaN(), 1)));
}

// Headings as the turtle makes them: sums of signed pi / d in extended
// precision, rounded to double; colour arguments k x 2pi / 1024.
TEST(CorrectlyRounded, AMillionArgumentsMatchMpfr)
{
    std::mt19937_64 engine(18);
    const long double pi = 3.141592653589793;
    long double heading = 0;
    for (int i = 0; i < 125000; ++i) {
        heading = heading + ((engine() & 1) ? 1 : -1) * pi / static_cast<long double>(1 + engine() % 24) *
                                static_cast<long double>(engine() % 1000);
        const double colour = static_cast<double>(static_cast<long double>(engine() % 2000000) * 6.283185307179586 / 1024);
        const double huge = std::ldexp(std::uniform_real_distribution<double>(1, 2)(engine), static_cast<int>(engine() % 80));
        const double near_quarter = std::nextafter(static_cast<double>(static_cast<long double>(engine() % (1u << 30)) * pi / 2),
                                                   (engine() & 1) ? 1e300 : -1e300);
        const double any = std::bit_cast<double>(engine());
        const double small = std::ldexp(std::uniform_real_distribution<double>(1, 2)(engine), -12 - static_cast<int>(engine() % 16));
        for (double x : {static_cast<double>(heading), colour, huge, near_quarter, any, small})
            expect_sin_cos_correct(x);
        const double dx = std::uniform_real_distribution<double>(-1000, 1000)(engine);
        const double dy = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(engine), -static_cast<int>(engine() % 60));
        expect_atan2_correct(dy, dx);
        expect_atan2_correct(dx, dy);
        expect_atan2_correct(any, std::bit_cast<double>(engine()));
        if (HasFailure())
            return;
    }
}

// enclosed_sin keeps its bound on hard, huge, tiny and everyday arguments.
TEST(CorrectlyRounded, EnclosedSineStaysWithinItsBound)
{
    std::vector<double> arguments;
    for (double x : hard_angles)
        for (double v : {x, std::nextafter(x, 0.0), std::nextafter(x, x + 1)})
            if (std::isfinite(v))
                arguments.push_back(v);
    std::mt19937_64 engine(50);
    for (int i = 0; i < 200000; ++i) {
        arguments.push_back(std::uniform_real_distribution<double>(-8, 8)(engine));
        arguments.push_back(static_cast<double>(static_cast<long double>(engine() % 4000000) * 6.283185307179586 / 1024));
        arguments.push_back(std::ldexp(std::uniform_real_distribution<double>(1, 2)(engine), static_cast<int>(engine() % 100) - 40));
    }
    double worst = 0;
    for (double x : arguments)
        worst = std::max(worst, std::fabs(enclosed_sin(x) - mpfr_sin_nearest(x)));
    // The correctly rounded value is within half a unit (2^-54) of the true one.
    EXPECT_LE(worst, enclosed_sin_error + 0x1p-54);
    EXPECT_TRUE(std::isnan(enclosed_sin(std::numeric_limits<double>::infinity())));
}

// MPFR's exponent range is per thread; the functions leave it as found.
TEST(CorrectlyRounded, LeavesMpfrExponentRangeAlone)
{
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_sin_nearest(1e300);
    correctly_rounded_atan2(1e-300, 1e300);
    EXPECT_EQ(mpfr_get_emin(), emin);
    EXPECT_EQ(mpfr_get_emax(), emax);
    EXPECT_TRUE(mpfr_buildopt_tls_p());
}

}  // namespace
