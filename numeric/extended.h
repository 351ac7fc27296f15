// extended.h - the engine's extended-precision number: the x87 80-bit
// format (64-bit significand, round to nearest even) on every machine.
// On x86 that is the processor's own long double; elsewhere, where long
// double is another format (IEEE quad on aarch64, double on some
// compilers), it is soft_extended, which computes the same bits in
// software. FLORAMA_SOFT_EXTENDED selects soft_extended on x86 as well, so
// both can be compared there.
//
// The engine writes `extended` and reaches fabs, isfinite and floor through
// the functions below, so one text compiles with either type.
#pragma once

#include "numeric/soft_extended.h"

#include <cfloat>
#include <cmath>
#include <string>

#if !defined(FLORAMA_SOFT_EXTENDED) && (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define FLORAMA_EXTENDED_IS_NATIVE 1
using extended = long double;
#else
#define FLORAMA_EXTENDED_IS_NATIVE 0
using extended = soft_extended;
#endif

inline extended extended_fabs(extended v)
{
    using std::fabs;
    return fabs(v);
}

inline bool extended_isfinite(extended v)
{
    using std::isfinite;
    return isfinite(v);
}

// The largest integer not above v (infinities and NaN unchanged).
inline extended extended_floor(extended v)
{
    using std::floor;
    return floor(v);
}

// v as glibc's printf("%La") prints an x87 long double.
std::string extended_hex(extended v);
// v as glibc's printf("%.*Lg", digits) prints an x87 long double (on
// machines whose long double holds every x87 value; elsewhere v is first
// rounded to that long double).
std::string extended_decimal(extended v, int digits);
