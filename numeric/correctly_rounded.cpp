#include "numeric/correctly_rounded.h"

#include <mpfr.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace {

enum class function { sin, cos, atan2 };

// MPFR at 53 bits in the exponent range of double, subnormals included, so
// the one rounding it does is the rounding to double.
double through_mpfr(function f, double y, double x)
{
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    MPFR_DECL_INIT(result, 53);
    MPFR_DECL_INIT(a, 53);
    MPFR_DECL_INIT(b, 53);
    mpfr_set_d(a, y, MPFR_RNDN);
    int inexact = 0;
    switch (f) {
    case function::sin: inexact = mpfr_sin(result, a, MPFR_RNDN); break;
    case function::cos: inexact = mpfr_cos(result, a, MPFR_RNDN); break;
    case function::atan2:
        mpfr_set_d(b, x, MPFR_RNDN);
        inexact = mpfr_atan2(result, a, b, MPFR_RNDN);
        break;
    }
    mpfr_subnormalize(result, inexact, MPFR_RNDN);
    const double d = mpfr_get_d(result, MPFR_RNDN);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return d;
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64

// The rounding of v to double, when v is a normal double-sized value more
// than `margin` units of its last place from a midpoint between two
// doubles: the true value within that distance rounds the same way.
bool rounds_clearly(long double v, double& rounded, unsigned margin)
{
    if (!(std::fabs(v) >= DBL_MIN && std::fabs(v) <= DBL_MAX))
        return false;
    std::uint64_t significand;
    std::memcpy(&significand, &v, sizeof significand);
    // Normal doubles keep the top 53 of the 64 bits; the other 11 place v
    // against the midpoint, 0x400.
    const auto below = static_cast<int>(significand & 0x7ff);
    if (static_cast<unsigned>(below > 0x400 ? below - 0x400 : 0x400 - below) <= margin)
        return false;
    rounded = static_cast<double>(v);
    return true;
}

// Sine and cosine without the x87 unit's slow transcendental instructions,
// for |x| < 2^30 (false otherwise). Cody-Waite reduction by pi/2 in four
// pieces: C1 a multiple of 2^-31 and C2 of 2^-64 (so x - k C1 and then
// - k C2 are exact), C3 of 32 bits (k C3 exact), C4 the rest rounded, which
// leaves r within 1 unit of its last place however close x lies to a
// multiple of pi/2 (no double below 2^30 comes within 2^-62 of one; the
// test below only guards that). Then Taylor polynomials on |r| <= pi/4
// whose truncation lies below 2^-72: the result is within 3 units of the
// 64-bit last place (r's roundings, the polynomial's shrunk by
// r^2 / 6 <= 0.11, the last addition).
constexpr long double pi_half_1 = 0xc.90fdaa2p-3L;
constexpr long double pi_half_2 = 0x8.5a308d2p-37L;
constexpr long double pi_half_3 = 0x8.98cc517p-68L;
constexpr long double pi_half_4 = 0xd.c1cd129024e088ap-107L;
constexpr long double two_over_pi = 0xa.2f9836e4e44152ap-4L;

constexpr long double factorial(int n) { return n <= 1 ? 1.0L : n * factorial(n - 1); }

// (-1)^(n/2) / n! for n = first, first + 2, ... (factorials below 26! are
// exact in 64 bits, so each coefficient is rounded once).
template <int first, int count>
constexpr std::array<long double, count> taylor_coefficients()
{
    std::array<long double, count> c{};
    for (int i = 0; i < count; ++i) {
        const int n = first + 2 * i;
        c[i] = ((n / 2) % 2 ? -1.0L : 1.0L) / factorial(n);
    }
    return c;
}
constexpr auto sine_coefficients = taylor_coefficients<3, 9>();    // r^3 .. r^19
constexpr auto cosine_coefficients = taylor_coefficients<4, 9>();  // r^4 .. r^20

// c[0] + c[1] s + ... + c[N-1] s^(N-1) by Horner's rule, unrolled.
template <std::size_t N>
long double polynomial(const std::array<long double, N>& c, long double s)
{
    long double p = c[N - 1];
    [&]<std::size_t... i>(std::index_sequence<i...>) { ((p = p * s + c[N - 2 - i]), ...); }(std::make_index_sequence<N - 1>{});
    return p;
}

bool sine_and_cosine(double x, long double& sine, long double& cosine)
{
    if (!(std::fabs(x) < 0x1p30))
        return false;
    const long double xl = x;
    // Nearest integer: below 2^62 in magnitude, adding 1.5 x 2^63 rounds it.
    const long double k = (xl * two_over_pi + 0x1.8p63L) - 0x1.8p63L;
    const long double r = (((xl - k * pi_half_1) - k * pi_half_2) - k * pi_half_3) - k * pi_half_4;
    if (k != 0 && !(std::fabs(r) >= 0x1p-62L))
        return false;
    const long double s = r * r;
    const long double sin_r = r + r * (s * polynomial(sine_coefficients, s));
    const long double cos_r = 1 - (s * 0.5L - (s * s) * polynomial(cosine_coefficients, s));
    switch (static_cast<std::int64_t>(static_cast<double>(k)) & 3) {
    case 0: sine = sin_r; cosine = cos_r; break;
    case 1: sine = cos_r; cosine = -sin_r; break;
    case 2: sine = -sin_r; cosine = -cos_r; break;
    default: sine = -cos_r; cosine = sin_r; break;
    }
    return true;
}

// atan(j / 16), j = 0 .. 16, rounded to 64 bits.
constexpr long double arc_tangent_of_sixteenths[] = {
    0x0p+0L,
    0xf.faaddb967ef4e37p-8L,
    0xf.eadd4d5617b6e33p-7L,
    0xb.dcbda5e72d81134p-6L,
    0xf.adbafc96406eb15p-6L,
    0x9.b13b9b83f5e5e6ap-5L,
    0xb.7b0ca0f26f78474p-5L,
    0xd.327761e611fe5b6p-5L,
    0xe.d63382b0dda7b45p-5L,
    0x8.32bf4a6d9867e2ap-4L,
    0x8.f005d5ef7f59f9bp-4L,
    0x9.a2f80e671bdda2p-4L,
    0xa.4bc7d1934f70924p-4L,
    0xa.eac4c38b4d8c08p-4L,
    0xb.8053e2bc2319e74p-4L,
    0xc.0ce85b8ac526641p-4L,
    0xc.90fdaa22168c235p-4L,
};
// (-1)^(n/2) / n for n = 3, 5 .. 15.
constexpr std::array<long double, 7> arc_tangent_coefficients = {
    -1.0L / 3, 1.0L / 5, -1.0L / 7, 1.0L / 9, -1.0L / 11, 1.0L / 13, -1.0L / 15,
};
constexpr long double pi_half_high = 0xc.90fdaa22168c235p-3L;
constexpr long double pi_half_low = -0xe.ce675d1fc8f8cbbp-69L;
constexpr long double pi_high = 0xc.90fdaa22168c235p-2L;
constexpr long double pi_low = -0xe.ce675d1fc8f8cbbp-68L;

// atan2 of finite, nonzero y and x without the x87 unit's fpatan: the
// smaller of |y|, |x| over the larger is t in [0, 1]; atan t = atan(j/16)
// + atan u with u = (t - j/16) / (1 + t j/16), |u| <= 1/32 (t - j/16 is
// exact), atan u by its series to u^15 (truncation below 2^-74); then the
// octant's pi/2 or pi, kept to 128 bits. Within 5 units of the 64-bit
// last place: t's rounding and the table's, u's three roundings (all below
// 1.3 units of the result, as atan t >= t pi/4), the sum, the octant's.
long double arc_tangent(double y, double x)
{
    const long double ay = std::fabs(static_cast<long double>(y));
    const long double ax = std::fabs(static_cast<long double>(x));
    const bool steep = ay > ax;
    const long double t = steep ? ax / ay : ay / ax;
    const int j = static_cast<int>(static_cast<double>(t) * 16 + 0.5);
    const long double c = j / 16.0L;
    const long double u = j == 0 ? t : (t - c) / (1 + t * c);
    const long double w = u * u;
    const long double a = arc_tangent_of_sixteenths[j] + (u + u * (w * polynomial(arc_tangent_coefficients, w)));
    long double angle;
    if (x > 0)
        angle = steep ? (pi_half_high - a) + pi_half_low : a;
    else
        angle = steep ? (pi_half_high + a) + pi_half_low : (pi_high - a) + pi_low;
    return y < 0 ? -angle : angle;
}

double evaluate(function f, double y, double x)
{
    long double v = 0;
    bool polynomial;
    if (f == function::atan2) {
        polynomial = std::isfinite(y) && std::isfinite(x) && y != 0 && x != 0;
        if (polynomial)
            v = arc_tangent(y, x);
    } else {
        // Callers want the cosine and the sine of one angle, one after the
        // other: both come from one evaluation.
        thread_local struct {
            bool filled = false;
            std::uint64_t argument = 0;
            bool polynomial = false;
            long double sine = 0, cosine = 0;
        } last;
        if (!last.filled || std::bit_cast<std::uint64_t>(y) != last.argument) {
            last.filled = true;
            last.argument = std::bit_cast<std::uint64_t>(y);
            last.polynomial = sine_and_cosine(y, last.sine, last.cosine);
        }
        polynomial = last.polynomial;
        v = f == function::sin ? last.sine : last.cosine;
    }
    double rounded;
    if (polynomial && rounds_clearly(v, rounded, fast_path_margin))
        return rounded;
    switch (f) {
    case function::sin: v = sinl(y); break;
    case function::cos: v = cosl(y); break;
    case function::atan2: v = atan2l(y, x); break;
    }
    if (rounds_clearly(v, rounded, library_margin))
        return rounded;
    // Exact results: sin(+-0), atan2(+-0, x) and every NaN.
    if ((v == 0 && y == 0) || std::isnan(v))
        return static_cast<double>(v);
    return through_mpfr(f, y, x);
}

#else

double evaluate(function f, double y, double x) { return through_mpfr(f, y, x); }

#endif

// NaN comes out as the one quiet NaN of the platform, whatever sign or
// payload the library chose, so even it prints the same everywhere.
double canonical(double d) { return std::isnan(d) ? std::numeric_limits<double>::quiet_NaN() : d; }

}  // namespace

double correctly_rounded_sin(double x) { return canonical(evaluate(function::sin, x, 0)); }
double correctly_rounded_cos(double x) { return canonical(evaluate(function::cos, x, 0)); }
double correctly_rounded_atan2(double y, double x) { return canonical(evaluate(function::atan2, y, x)); }

double mpfr_sin_nearest(double x) { return canonical(through_mpfr(function::sin, x, 0)); }
double mpfr_cos_nearest(double x) { return canonical(through_mpfr(function::cos, x, 0)); }
double mpfr_atan2_nearest(double y, double x) { return canonical(through_mpfr(function::atan2, y, x)); }
