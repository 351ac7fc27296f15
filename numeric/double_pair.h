// double_pair.h - two doubles (or two ints) computed side by side, in the
// vector types of GCC and Clang: SSE2 registers on x86, plain pairs of
// operations elsewhere. Each lane rounds exactly as the same operation on
// one double does, so a pair gives the bits of two scalar computations.
//
// Usage:
//     const double_pair p = {x, y};
//     const double_pair scaled = (p + r * direction) * 256;
//     const int_pair truncated = __builtin_convertvector(scaled, int_pair);
#pragma once

using double_pair = double __attribute__((vector_size(16)));
using int_pair = int __attribute__((vector_size(8)));
// What comparing two pairs gives: all ones in a lane where it holds.
using mask_pair = long long __attribute__((vector_size(16)));
