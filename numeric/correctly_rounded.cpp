#include "numeric/correctly_rounded.h"

#include "numeric/correctly_rounded_tables.h"
#include "numeric/pi.h"

#include <mpfr.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>

// The double tiers need doubles rounded once per operation, as SSE2 and
// every 64-bit processor does; x87 double rounding would break their bounds.
static_assert(FLT_EVAL_METHOD == 0, "correctly_rounded.cpp needs double arithmetic without excess precision");

namespace {

enum class function { sin, cos, atan2 };

// MPFR keeps caches (pi and the like) per thread, which it would leave
// behind when a thread that used it ends (a painting thread, say); such a
// thread frees them as it ends.
void free_mpfr_caches_at_thread_exit()
{
    struct cache_release {
        ~cache_release() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
    };
    thread_local const cache_release release;
    static_cast<void>(release);
}

// MPFR at 53 bits in the exponent range of double, subnormals included, so
// the one rounding it does is the rounding to double.
[[gnu::noinline]] double through_mpfr(function f, double y, double x)
{
    free_mpfr_caches_at_thread_exit();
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

// ---- double-double arithmetic: a value hi + lo, |lo| about half an ulp of hi at most ----

struct dd {
    double hi, lo;
};

// a + b = hi + lo exactly, hi the rounded sum (Knuth).
[[gnu::always_inline]] inline dd two_sum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same when |a| >= |b| or a == 0 (Dekker).
[[gnu::always_inline]] inline dd fast_two_sum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// v = high + low exactly, high of 53 - s bits (|v| < 2^995).
template <int s = 27>
[[gnu::always_inline]] constexpr dd split(double v)
{
    const double t = (0x1p0 * (std::uint64_t{1} << s) + 1) * v;
    const double high = t - (t - v);
    return {high, v - high};
}

// a * b exactly (Dekker: no fused multiply-add needed), |a|, |b| < 2^995.
[[gnu::always_inline]] inline dd two_product(double a, double b)
{
    const double p = a * b;
    const dd sa = split(a), sb = split(b);
    return {p, ((sa.hi * sb.hi - p) + sa.hi * sb.lo + sa.lo * sb.hi) + sa.lo * sb.lo};
}

[[gnu::always_inline]] inline dd operator-(dd a) { return {-a.hi, -a.lo}; }

// Double-double sum, product and quotient, each within a few 2^-106 of the
// result when the operands do not cancel.
dd operator+(dd a, dd b)
{
    const dd s = two_sum(a.hi, b.hi);
    return fast_two_sum(s.hi, s.lo + (a.lo + b.lo));
}

dd operator*(dd a, dd b)
{
    const dd p = two_product(a.hi, b.hi);
    return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

dd operator/(dd n, dd d)
{
    const double q = n.hi / d.hi;
    const dd p = two_product(q, d.hi);
    return fast_two_sum(q, ((((n.hi - p.hi) - p.lo) + n.lo) - q * d.lo) / d.hi);
}

// c[0] + c[1] z + ... + c[N-1] z^(N-1) by Horner's rule in double-double.
template <std::size_t N>
dd polynomial(const std::array<dd, N>& c, dd z)
{
    dd p = c[N - 1];
    for (std::size_t i = N - 1; i-- > 0;)
        p = c[i] + z * p;
    return p;
}

// ---- constants, computed by MPFR when the program is built (correctly_rounded_tables.cpp) ----

template <std::size_t N>
constexpr std::array<dd, N> double_doubles(const double (&values)[N][2])
{
    std::array<dd, N> table{};
    for (std::size_t i = 0; i < N; ++i)
        table[i] = {values[i][0], values[i][1]};
    return table;
}

// Their high parts split: top (27 bits) + middle.
template <std::size_t N>
constexpr std::array<dd, N> high_parts_split(const std::array<dd, N>& values)
{
    std::array<dd, N> table{};
    for (std::size_t i = 0; i < N; ++i)
        table[i] = split<26>(values[i].hi);
    return table;
}

struct constants {
    // The bits of 2/pi, 64 to a word, the first bit highest: word 0 holds
    // the 64 bits before the point (zeros), words 1 to 21 those after it.
    std::array<std::uint64_t, std::size(correctly_rounded_tables::two_over_pi)> two_over_pi =
        std::to_array(correctly_rounded_tables::two_over_pi);
    dd half_pi{correctly_rounded_tables::half_pi[0], correctly_rounded_tables::half_pi[1]};
    dd pi{correctly_rounded_tables::pi[0], correctly_rounded_tables::pi[1]};
    // pi/2 in three pieces, the first two of 30 bits (so k times each is
    // exact for k < 2^23), the third the rest rounded.
    std::array<double, 3> half_pi_pieces = std::to_array(correctly_rounded_tables::half_pi_pieces);
    // sin, cos and atan of j/64.
    std::array<dd, std::size(correctly_rounded_tables::sine)> sine = double_doubles(correctly_rounded_tables::sine);
    std::array<dd, std::size(correctly_rounded_tables::cosine)> cosine =
        double_doubles(correctly_rounded_tables::cosine);
    std::array<dd, std::size(correctly_rounded_tables::sine)> sine_split = high_parts_split(sine);
    std::array<dd, std::size(correctly_rounded_tables::cosine)> cosine_split = high_parts_split(cosine);
    std::array<dd, std::size(correctly_rounded_tables::arc_tangent)> arc_tangent =
        double_doubles(correctly_rounded_tables::arc_tangent);
    // Taylor coefficients of sin b / b and cos b in b^2, and of atan u / u in u^2.
    std::array<dd, std::size(correctly_rounded_tables::sine_series)> sine_series =
        double_doubles(correctly_rounded_tables::sine_series);
    std::array<dd, std::size(correctly_rounded_tables::cosine_series)> cosine_series =
        double_doubles(correctly_rounded_tables::cosine_series);
    std::array<dd, std::size(correctly_rounded_tables::arc_tangent_series)> arc_tangent_series =
        double_doubles(correctly_rounded_tables::arc_tangent_series);
};

constexpr constants tables{};

// Each function fetches them once and hands them on.
[[gnu::always_inline]] inline const constants& numbers() { return tables; }

[[gnu::always_inline]] inline double power_of_two(int exponent)
{
    return std::bit_cast<double>(static_cast<std::uint64_t>(exponent + 1023) << 52);
}

// x = q pi/2 + r, |r| <= pi/4 (and a hair), for finite x >= 0x1.8p-1: r to
// a relative 2^-100, q modulo 4. Payne-Hanek: x = m 2^e with m an integer
// of 53 bits; the bits of 2/pi whose products with m 2^e are multiples of 4
// are skipped, the next 256 multiplied by m exactly, which leaves the
// fraction of x 2/pi within 2^-202. False (for MPFR) when the fraction is
// so small that this would not be 2^-108 of it; no double comes near.
[[gnu::noinline]] bool reduce(const constants& c, double x, dd& r, unsigned& q)
{
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    const int e = static_cast<int>(bits >> 52) - 1075;
    // w = the 256 bits of 2/pi from bit e - 1 after the point on (bit 1 the
    // first; those at 0 and before are zeros), 64 to a word: bit e - 1
    // is bit e + 62 >= 9 of the words (x >= 0.75 makes e >= -53).
    const int first = e + 62;
    const auto word = static_cast<std::size_t>(first / 64);
    const int offset = first % 64;
    const auto& words = c.two_over_pi;
    std::uint64_t w[4];
    for (std::size_t i = 0; i < 4; ++i)
        w[i] = offset == 0 ? words[word + i] : words[word + i] << offset | words[word + i + 1] >> (64 - offset);
    // p = m W, 320 bits; x 2/pi = p 2^-254 (mod 4).
    std::uint64_t p[5];
    unsigned __int128 t = 0;
    for (int i = 3; i >= 0; --i) {
        t = static_cast<unsigned __int128>(m) * w[i] + (t >> 64);
        p[i + 1] = static_cast<std::uint64_t>(t);
    }
    q = static_cast<unsigned>(p[1] >> 62);
    // The fraction times 2^256.
    std::uint64_t f[4] = {p[1] << 2 | p[2] >> 62, p[2] << 2 | p[3] >> 62, p[3] << 2 | p[4] >> 62, p[4] << 2};
    const bool negative = f[0] >> 63;
    if (negative) {
        ++q;
        unsigned carry = 1;
        for (int i = 3; i >= 0; --i) {
            f[i] = ~f[i] + carry;
            carry = carry && f[i] == 0;
        }
    }
    int zeros = 0;
    int k = 0;
    while (k < 2 && f[k] == 0) {
        zeros += 64;
        ++k;
    }
    zeros += f[k] ? std::countl_zero(f[k]) : 64;
    if (zeros > 93)
        return false;
    const int shift = zeros % 64;
    const std::uint64_t a = shift ? f[k] << shift | f[k + 1] >> (64 - shift) : f[k];
    const std::uint64_t b = shift ? f[k + 1] << shift | f[k + 2] >> (64 - shift) : f[k + 1];
    const double scale = power_of_two(-64 - zeros);
    const dd fraction = fast_two_sum(static_cast<double>(a & ~std::uint64_t{0x7ff}) * scale,
                                     (static_cast<double>(a & 0x7ff) + static_cast<double>(b) * 0x1p-64) * scale);
    r = fraction * c.half_pi;
    if (negative)
        r = -r;
    return true;
}

// The double nearest the true value v, when h + l (exact) lies within
// relative_error |h| of v and farther than that from every midpoint
// between doubles; false when that cannot decide. |h| must be at least
// 2^-900, so that relative_error |h| is no subnormal. Rounding is monotonic:
// when both ends of the interval round to h, so does everything inside.
[[gnu::always_inline]] inline bool decide(dd v, double relative_error, double& rounded)
{
    const double error = relative_error * std::fabs(v.hi);
    if (v.hi + (v.lo + error) != v.hi || v.hi + (v.lo - error) != v.hi)
        return false;
    rounded = v.hi;
    return true;
}

// ---- sine and cosine ----

// x = q pi/2 + j/64 + b, the sign of x and of r = j/64 + b apart.
struct reduced_angle {
    dd b;          // r - j/64
    unsigned j;    // |r| nearest 64ths
    bool r_negative;
    unsigned q;    // quadrant, modulo 4
    bool x_negative;
};

// x = q pi/2 + r for 0.75 <= x < 2^23 by Cody-Waite: q from x 2/pi in
// double (so |r| may pass pi/4 by 2^-29), r = x - q P1 exactly (q P1 is
// exact, and so is the difference, below 1 and a multiple of x's last
// place), then - q P2 (an exact product) by an exact sum, then - q P3:
// within 2^-89 (q times the error of the three pieces, 2^-113 of pi/2,
// and the last rounding). False when |r| < 2^-15, where that is not a
// relative 2^-74.
[[gnu::always_inline]] inline bool reduce_quickly(const constants& c, double x, dd& r, unsigned& q)
{
    const auto& pieces = c.half_pi_pieces;
    // The nearest integer: adding 1.5 x 2^52 rounds it off.
    const double k = (x * 0x1.45f306dc9c883p-1 + 0x1.8p52) - 0x1.8p52;  // x 2/pi
    const dd first = two_sum(x - k * pieces[0], -(k * pieces[1]));
    r = fast_two_sum(first.hi, first.lo - k * pieces[2]);
    q = static_cast<unsigned>(static_cast<std::int64_t>(k) & 3);
    return std::fabs(r.hi) >= 0x1p-15;
}

// x = q pi/2 + j/64 + b; r within a relative 2^-70 (2^-100 when
// `accurate`). False when x cannot be reduced (for MPFR).
[[gnu::always_inline]] inline bool reduce_angle(const constants& c, double x, bool accurate, reduced_angle& out)
{
    out.x_negative = x < 0;
    const double ax = std::fabs(x);
    dd r{ax, 0};
    unsigned q = 0;
    if (ax >= 0.75 && (accurate || !(ax < 0x1p23) || !reduce_quickly(c, ax, r, q)) && !reduce(c, ax, r, q))
        return false;
    out.q = q & 3;
    out.r_negative = r.hi < 0;
    if (out.r_negative)
        r = -r;
    out.j = static_cast<unsigned>(r.hi * 64 + 0.5);
    // Exact: r.hi and j/64 lie within 1/128 of each other.
    out.b = two_sum(r.hi - out.j * 0x1p-6, r.lo);
    return true;
}

// sin |r| and cos r from the table and short double polynomials: within a
// relative 2^-64 (docs/portable-arithmetic.md has the sum of the errors).
[[gnu::always_inline]] inline void fast_sine_cosine(const constants& c, const reduced_angle& a, dd& sine,
                                                    dd& cosine)
{
    const dd S = c.sine[a.j], C = c.cosine[a.j];
    const dd S_split = c.sine_split[a.j], C_split = c.cosine_split[a.j];
    const double bh = a.b.hi, bl = a.b.lo;
    // bh = b1 + b2 exactly, b1 a multiple of 2^-32 below 2^-7 (26 bits at
    // most, so its product with a table's 27-bit top is exact).
    const double b1 = (bh + 0x1.8p20) - 0x1.8p20;
    const double b2 = bh - b1;
    const double s = bh * bh;
    // sin b - b and cos b - 1, the low part of b in their first terms.
    const double sine_rest = bh * s * (-1.0 / 6 + s * (1.0 / 120 + s * (-1.0 / 5040))) - 0.5 * s * bl;
    const double cosine_rest = s * (-0.5 + s * (1.0 / 24 + s * (-1.0 / 720))) - bh * bl;
    // sin(a + b) = S + C b + C (sin b - b) + S (cos b - 1); for j = 0 that
    // is b + (sin b - b), whose leading part must stay exact however small
    // b is.
    if (a.j == 0) {
        sine = fast_two_sum(bh, bl + sine_rest);
    } else {
        const double sine_small =
            (((((S.lo + C_split.hi * b2) + C_split.lo * bh) + C.hi * bl) + C.lo * bh) + C.hi * sine_rest) +
            S.hi * cosine_rest;
        const dd sine_high = fast_two_sum(S.hi, C_split.hi * b1);
        sine = fast_two_sum(sine_high.hi, sine_high.lo + sine_small);
    }
    // cos(a + b) = C - S b - S (sin b - b) + C (cos b - 1)
    const double cosine_small =
        (((((C.lo - S_split.hi * b2) - S_split.lo * bh) - S.hi * bl) - S.lo * bh) - S.hi * sine_rest) +
        C.hi * cosine_rest;
    const dd cosine_high = fast_two_sum(C.hi, -(S_split.hi * b1));
    cosine = fast_two_sum(cosine_high.hi, cosine_high.lo + cosine_small);
}

// The same in double-double throughout: within a relative 2^-100.
[[gnu::noinline]] void accurate_sine_cosine(const constants& c, const reduced_angle& a, dd& sine, dd& cosine)
{
    const dd S = c.sine[a.j], C = c.cosine[a.j];
    const dd z = a.b * a.b;
    const dd sin_b = a.b * polynomial(c.sine_series, z);
    const dd cos_b = polynomial(c.cosine_series, z);
    sine = S * cos_b + C * sin_b;
    cosine = C * cos_b + -(S * sin_b);
}

// sin x and cos x from sin r and cos r.
[[gnu::always_inline]] inline sine_and_cosine unfold(const reduced_angle& a, dd sine, dd cosine,
                                                     bool& decided_sine, bool& decided_cosine,
                                                     double relative_error)
{
    if (a.r_negative)
        sine = -sine;
    dd s, co;
    switch (a.q) {
    case 0: s = sine; co = cosine; break;
    case 1: s = cosine; co = -sine; break;
    case 2: s = -sine; co = -cosine; break;
    default: s = -cosine; co = sine; break;
    }
    if (a.x_negative)
        s = -s;
    sine_and_cosine result{};
    decided_sine = decide(s, relative_error, result.sin);
    decided_cosine = decide(co, relative_error, result.cos);
    return result;
}

// Finishes sin x and cos x when the fast tier left a wanted one undecided:
// the accurate tier, then MPFR. Kept out of line so the fast path stays
// short.
[[gnu::noinline]] sine_and_cosine decide_the_rest(const constants& c, double x, bool want_sine, bool want_cosine,
                                                   sine_and_cosine result, bool sine_done, bool cosine_done)
{
    reduced_angle a;
    if (reduce_angle(c, x, true, a)) {
        dd sine, cosine;
        accurate_sine_cosine(c, a, sine, cosine);
        bool sine_now, cosine_now;
        const sine_and_cosine second = unfold(a, sine, cosine, sine_now, cosine_now, accurate_path_error);
        if (!sine_done && sine_now) {
            result.sin = second.sin;
            sine_done = true;
        }
        if (!cosine_done && cosine_now) {
            result.cos = second.cos;
            cosine_done = true;
        }
    }
    if (want_sine && !sine_done)
        result.sin = through_mpfr(function::sin, x, 0);
    if (want_cosine && !cosine_done)
        result.cos = through_mpfr(function::cos, x, 0);
    return result;
}

// sin x and cos x, each when wanted (the other may be anything).
template <bool want_sine, bool want_cosine>
sine_and_cosine sine_cosine(double x)
{
    if (!std::isfinite(x)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    // |x - sin x| < |x|^3 / 6 and |1 - cos x| < x^2 / 2 lie below half the
    // gaps around x and 1.
    if (std::fabs(x) < 0x1p-27)
        return {x, 1.0};
    const constants& c = numbers();
    reduced_angle a;
    bool sine_done = false, cosine_done = false;
    sine_and_cosine result{};
    if (reduce_angle(c, x, false, a)) {
        dd sine, cosine;
        fast_sine_cosine(c, a, sine, cosine);
        result = unfold(a, sine, cosine, sine_done, cosine_done, fast_path_error);
    }
    if ((want_sine && !sine_done) || (want_cosine && !cosine_done))
        return decide_the_rest(c, x, want_sine, want_cosine, result, sine_done, cosine_done);
    return result;
}

// sin |r| (q even) or cos r (q odd) for |r| <= pi/4 + 2^-28, r = h + l:
// Taylor to r^15 and r^16 in double, which truncate below 2^-54.
[[gnu::always_inline]] inline double quick_sine_or_cosine(double h, double l, unsigned q)
{
    const double z = h * h;
    if (q % 2 == 0) {
        const double p =
            -1.0 / 6 +
            z * (1.0 / 120 +
                 z * (-1.0 / 5040 + z * (1.0 / 362880 + z * (-1.0 / 39916800 +
                                                             z * (1.0 / 6227020800 + z * (-1.0 / 1307674368000))))));
        return h + (l + h * z * p);
    }
    const double p =
        -0.5 + z * (1.0 / 24 +
                    z * (-1.0 / 720 +
                         z * (1.0 / 40320 +
                              z * (-1.0 / 3628800 +
                                   z * (1.0 / 479001600 + z * (-1.0 / 87178291200 + z * (1.0 / 20922789888000)))))));
    return 1 + (z * p - h * l);
}

// ---- arc tangent ----

// atan2 of finite y, x with 2^-500 <= |y|, |x| <= 2^500 and a quotient of
// at least 2^-500, else false (for the exact cases and MPFR). The smaller
// of |y|, |x| over the larger is t in [0, 1], in double-double; atan t =
// atan(j/64) + atan u, u = (t - j/64) / (1 + t j/64), |u| <= 1/128; then the
// octant's pi/2 or pi.
struct reduced_quotient {
    dd u;
    unsigned j;
    dd octant;     // 0, pi/2 or pi
    bool subtract; // octant - atan t rather than + atan t
    bool negative; // y < 0
};

[[gnu::always_inline]] inline bool reduce_quotient(const constants& k, double y, double x, reduced_quotient& out)
{
    const double ay = std::fabs(y), ax = std::fabs(x);
    const bool steep = ay > ax;
    const double large = steep ? ay : ax, small = steep ? ax : ay;
    if (!(large <= 0x1p500 && small >= 0x1p-500))
        return false;
    const double th = small / large;
    if (!(th >= 0x1p-500))
        return false;
    const dd p = two_product(th, large);
    const dd t = fast_two_sum(th, ((small - p.hi) - p.lo) / large);
    out.j = static_cast<unsigned>(th * 64 + 0.5);
    if (out.j == 0) {
        out.u = t;
    } else {
        const double c = out.j * 0x1p-6;
        // Exact: th and c lie within 1/128 of each other.
        const dd numerator = two_sum(th - c, t.lo);
        const dd tc = two_product(th, c);
        const dd one_plus = fast_two_sum(1.0, tc.hi);
        const dd denominator = fast_two_sum(one_plus.hi, one_plus.lo + (tc.lo + t.lo * c));
        out.u = numerator / denominator;
    }
    out.negative = y < 0;
    if (x > 0) {
        out.octant = steep ? k.half_pi : dd{0, 0};
        out.subtract = steep;
    } else {
        out.octant = steep ? k.half_pi : k.pi;
        out.subtract = !steep;
    }
    return true;
}

// Within a relative 2^-64.
[[gnu::always_inline]] inline dd fast_arc_tangent(const constants& c, const reduced_quotient& a)
{
    const dd A = c.arc_tangent[a.j];
    const double uh = a.u.hi;
    const double w = uh * uh;
    const double small = a.u.lo + uh * w * (-1.0 / 3 + w * (1.0 / 5 + w * (-1.0 / 7 + w * (1.0 / 9))));
    const double sign = a.subtract ? -1.0 : 1.0;
    const dd first = fast_two_sum(a.octant.hi, sign * A.hi);
    const dd second = fast_two_sum(first.hi, sign * uh);
    const dd angle =
        fast_two_sum(second.hi, ((first.lo + second.lo) + a.octant.lo) + sign * (A.lo + small));
    return a.negative ? -angle : angle;
}

// Within a relative 2^-100.
[[gnu::noinline]] dd accurate_arc_tangent(const constants& c, const reduced_quotient& a)
{
    const dd atan_t = c.arc_tangent[a.j] + a.u * polynomial(c.arc_tangent_series, a.u * a.u);
    const dd angle = a.octant + (a.subtract ? -atan_t : atan_t);
    return a.negative ? -angle : angle;
}

double arc_tangent(double y, double x)
{
    if (std::isnan(y) || std::isnan(x))
        return std::numeric_limits<double>::quiet_NaN();
    // The exact cases: atan2(+-0, x) is +-0 for x > 0 or +0, +-pi for x < 0
    // or -0; atan2(y, +-0) is +-pi/2.
    if (y == 0)
        return std::signbit(x) ? std::copysign(pi, y) : y;
    if (x == 0 && std::isfinite(y))
        return std::copysign(half_pi, y);
    const constants& c = numbers();
    reduced_quotient a;
    double rounded;
    if (reduce_quotient(c, y, x, a)) {
        if (decide(fast_arc_tangent(c, a), fast_path_error, rounded))
            return rounded;
        if (decide(accurate_arc_tangent(c, a), accurate_path_error, rounded))
            return rounded;
    }
    return through_mpfr(function::atan2, y, x);
}

// NaN comes out as the one quiet NaN of the platform, whatever sign or
// payload the library chose, so even it prints the same everywhere.
double canonical(double d) { return std::isnan(d) ? std::numeric_limits<double>::quiet_NaN() : d; }

}  // namespace

double correctly_rounded_sin(double x) { return sine_cosine<true, false>(x).sin; }
double correctly_rounded_cos(double x) { return sine_cosine<false, true>(x).cos; }
sine_and_cosine correctly_rounded_sin_cos(double x) { return sine_cosine<true, true>(x); }
double correctly_rounded_atan2(double y, double x) { return arc_tangent(y, x); }

double enclosed_sin(double x)
{
    if (!std::isfinite(x))
        return std::numeric_limits<double>::quiet_NaN();
    const double ax = std::fabs(x);
    dd r{ax, 0};
    unsigned q = 0;
    if (ax >= 0.75) {
        const constants& c = numbers();
        // Cody-Waite leaves r within 2^-89 even where it is too small for
        // the relative bound the fast tier wants.
        if (ax < 0x1p23)
            reduce_quickly(c, ax, r, q);
        else if (!reduce(c, ax, r, q))
            return mpfr_sin_nearest(x);
    }
    const bool r_negative = r.hi < 0;
    const double v = quick_sine_or_cosine(std::fabs(r.hi), r_negative ? -r.lo : r.lo, q);
    // sin(q pi/2 + r): sin r, cos r, -sin r, -cos r; sin |r| changes sign with r.
    const bool negative = ((q & 2) != 0) != (q % 2 == 0 && r_negative);
    return (negative != (x < 0)) ? -v : v;
}

double mpfr_sin_nearest(double x) { return canonical(through_mpfr(function::sin, x, 0)); }
double mpfr_cos_nearest(double x) { return canonical(through_mpfr(function::cos, x, 0)); }
double mpfr_atan2_nearest(double y, double x) { return canonical(through_mpfr(function::atan2, y, x)); }
