#include "numeric/extended.h"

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
