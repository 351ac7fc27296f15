// correctly_rounded.h - sine, cosine and atan2 of doubles, each result the
// double nearest the true value (ties cannot occur: apart from the exact
// cases sin 0, atan2 0 and the like, these values are irrational), so that
// every processor and C library computes the same picture.
//
// On x86 each value is first evaluated in the x87 unit's 64-bit precision:
// sine and cosine by Taylor polynomials after a Cody-Waite reduction by
// pi/2 in four pieces (|x| < 2^30), atan2 by a table of atan(j/16) and a
// short series, each within a few units of the 64-bit last place. When the
// value lies more than `fast_path_margin` units from the midpoint between
// two doubles, its rounding to double is the correct one. Otherwise, and
// for arguments outside those ranges, the C library's sinl, cosl or atan2l
// get the same test with `library_margin`, and the rare rest goes to MPFR,
// which rounds correctly by construction. On other processors every
// argument goes to MPFR. Every double is a valid argument, NaN and
// infinities included (a NaN result is the platform's quiet NaN);
// the functions are thread-safe.
#pragma once

double correctly_rounded_sin(double x);
double correctly_rounded_cos(double x);
double correctly_rounded_atan2(double y, double x);

// The same functions through MPFR alone: the reference for tests.
double mpfr_sin_nearest(double x);
double mpfr_cos_nearest(double x);
double mpfr_atan2_nearest(double y, double x);

// Units of the 64-bit significand that an extended result must lie away
// from a midpoint to be trusted: above the error bounds of the polynomial
// evaluations (3 units for sine and cosine, 5 for atan2), and of the C
// library's sinl, cosl and atan2l (glibc's largest known error on x86: 1
// unit; the survey in tests/ measures it against MPFR).
inline constexpr unsigned fast_path_margin = 8;
inline constexpr unsigned library_margin = 4;
