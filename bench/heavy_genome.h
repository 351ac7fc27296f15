// heavy_genome.h - the benchmarks' heavy genome, which the arithmetic
// survey also walks: one rule of 1000 "*", each followed by a turn, a
// colour step or a width step, so that its 1,002,000 strokes change
// direction at every stroke.
#pragma once

#include <string>

inline std::string heavy_genome()
{
    // Turns of pi/4 accumulate into a heading that keeps curling; the colour
    // counters drift so neighbouring strokes differ.
    const char between[] = "+$R$-$G$>$<$B$a$+$";
    std::string replacement;
    for (int i = 0; i < 1000; ++i) {
        replacement += '*';
        replacement += between[i % (sizeof between - 1)];
    }
    return "*|*" + replacement;
}
