// correctly_rounded.h - sine, cosine and atan2 of doubles, each result the
// double nearest the true value (ties cannot occur: apart from the exact
// cases sin 0, atan2 0 and the like, these values are irrational), so that
// every processor and C library computes the same picture.
//
// On x86 the C library's extended-precision sinl, cosl and atan2l give a
// 64-bit result within a few units of its last place; when that lies more
// than `fast_path_margin` units from the midpoint between two doubles, its
// rounding to double is the correct one. The rare rest, and every argument
// on other processors, goes to MPFR, which rounds correctly by construction.
// Every double is a valid argument, NaN and infinities included; the
// functions are thread-safe.
#pragma once

double correctly_rounded_sin(double x);
double correctly_rounded_cos(double x);
double correctly_rounded_atan2(double y, double x);

// The same functions through MPFR alone: the reference for tests.
double mpfr_sin_nearest(double x);
double mpfr_cos_nearest(double x);
double mpfr_atan2_nearest(double y, double x);

// Units of the 64-bit significand that a fast result must lie away from a
// midpoint to be trusted (the C library's known error is 1 or 2 units).
inline constexpr unsigned fast_path_margin = 8;
