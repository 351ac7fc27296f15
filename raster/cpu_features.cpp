/*
 * On x86-64 the first call of each function queries the processor and keeps the answer in a local
 * static, which later calls read.
 */
#include "raster/cpu_features.h"

bool has_avx2()
{
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

bool has_avx512()
{
#if defined(__x86_64__)
    static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2");
    return avx512;
#else
    return false;
#endif
}
