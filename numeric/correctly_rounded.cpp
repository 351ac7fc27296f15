#include "numeric/correctly_rounded.h"

#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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
// than fast_path_margin units of its last place from a midpoint between two
// doubles: the true value within that distance rounds the same way.
bool rounds_clearly(long double v, double& rounded)
{
    if (!(std::fabs(v) >= DBL_MIN && std::fabs(v) <= DBL_MAX))
        return false;
    std::uint64_t significand;
    std::memcpy(&significand, &v, sizeof significand);
    // Normal doubles keep the top 53 of the 64 bits; the other 11 place v
    // against the midpoint, 0x400.
    const auto below = static_cast<int>(significand & 0x7ff);
    if (static_cast<unsigned>(below > 0x400 ? below - 0x400 : 0x400 - below) <= fast_path_margin)
        return false;
    rounded = static_cast<double>(v);
    return true;
}

double evaluate(function f, double y, double x)
{
    long double v = 0;
    switch (f) {
    case function::sin: v = sinl(y); break;
    case function::cos: v = cosl(y); break;
    case function::atan2: v = atan2l(y, x); break;
    }
    double rounded;
    if (rounds_clearly(v, rounded))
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
