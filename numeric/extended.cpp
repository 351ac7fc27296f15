#include "numeric/extended.h"

#include <cmath>
#include <cstdio>

std::string extended_hex(extended v)
{
#if FLORAMA_EXTENDED_IS_NATIVE
    char text[64];
    std::snprintf(text, sizeof text, "%La", v);
    return text;
#else
    return v.hex();
#endif
}

std::string extended_decimal(extended v, int digits)
{
#if FLORAMA_EXTENDED_IS_NATIVE
    const long double value = v;
#else
    // The fields put together in the platform's long double: exact where
    // it has 64 significand bits or more (IEEE quad on aarch64).
    long double value;
    const int exponent = v.sign_exponent() & 0x7fff;
    if (isnan(v))
        value = NAN;
    else if (!isfinite(v))
        value = INFINITY;
    else
        value = std::ldexp(static_cast<long double>(v.significand()), (exponent == 0 ? 1 : exponent) - 16383 - 63);
    if (v.sign_exponent() & 0x8000)
        value = -value;
#endif
    char text[64];
    std::snprintf(text, sizeof text, "%.*Lg", digits, value);
    return text;
}
