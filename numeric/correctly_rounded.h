// correctly_rounded.h - sine, cosine and atan2 of doubles, each result the
// double nearest the true value (ties cannot occur: apart from the exact
// cases sin 0, atan2 0 and the like, these values are irrational), so that
// every processor and C library computes the same picture.
//
// Each value is computed in IEEE double arithmetic alone, which rounds the
// same on every processor (the build forbids contraction into fused
// multiply-adds), in up to three tiers:
// - a fast one: the argument reduced exactly by pi/2 (Payne-Hanek, the bits
//   of 2/pi in integer arithmetic, so 1e11 radians costs what 1 does), a
//   table of sin, cos and atan at multiples of 1/64 in double-double, short
//   polynomials in double; within `fast_path_error` of the result;
// - when that cannot decide the rounding, the same in double-double
//   throughout, within `accurate_path_error`;
// - when that cannot either, MPFR, which rounds correctly by construction.
// A value decides the rounding when it lies farther than its error bound
// from the midpoint between two doubles. Every double is a valid argument,
// NaN and infinities included (a NaN result is the platform's quiet NaN);
// the functions are thread-safe.
#pragma once

struct sine_and_cosine {
    double sin, cos;
};

double correctly_rounded_sin(double x);
double correctly_rounded_cos(double x);
// Both of one argument, for the price of about one.
sine_and_cosine correctly_rounded_sin_cos(double x);
double correctly_rounded_atan2(double y, double x);

// sin x within `enclosed_sin_error` of the true value (absolute), in plain
// double arithmetic, for callers that only need to know on which side of a
// boundary sin x lies, and round correctly when it lies too close to tell.
// The reduction is the fast tier's; the rest one Taylor polynomial. NaN for
// NaN and infinities.
double enclosed_sin(double x);

// The same functions through MPFR alone: the reference for tests.
double mpfr_sin_nearest(double x);
double mpfr_cos_nearest(double x);
double mpfr_atan2_nearest(double y, double x);

// Relative error bounds of the two double tiers, each a few times the
// bound of its error analysis (docs/portable-arithmetic.md).
inline constexpr double fast_path_error = 0x1p-62;
inline constexpr double accurate_path_error = 0x1p-95;
// Bound of enclosed_sin: four times its error analysis
// (docs/portable-arithmetic.md).
inline constexpr double enclosed_sin_error = 0x1p-50;
