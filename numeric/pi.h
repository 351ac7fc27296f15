// pi.h - pi and the multiples of it that pictures are made with, each the
// double nearest its true value.
//
// The turtle turns by pi / divisor, a colour counter's phase is
// counter * 2 pi / 1024, a round cap's arc runs from its direction plus
// pi/2 to plus 3 pi/2 (and on to 5 pi/2) in steps of at most pi/4, and
// atan2's exact cases are +-pi and +-pi/2. Each is a double written once
// here; extended arithmetic widens it exactly, so every machine starts
// from the same bits. These are not the multiples of pi in extended
// precision: 3 pi/2 here is the double nearest 3 pi/2, not 3 * pi / 2.
#pragma once

inline constexpr double pi = 3.141592653589793;
inline constexpr double two_pi = 6.283185307179586;
inline constexpr double half_pi = 1.5707963267948966;
inline constexpr double quarter_pi = 0.7853981633974483;
inline constexpr double three_half_pi = 4.71238898038469;
inline constexpr double five_half_pi = 7.853981633974483;
