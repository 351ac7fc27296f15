// breeding_controls.h - mutation strength, focus and pace, changed while
// breeding.
//
// Strength (keys - and + or =): the edits of one mutation pass of every
// child bred from now on (breed.h), halved or doubled between 1 and 64; 2
// unless changed, and with 2 every draw is as ever.
// Focus (key F): what the mutation of every child bred from now on edits
// (breed.h), in turn everything (as at start, every draw as ever), colour
// only, shape only.
// Pace (keys [ and ]): the cycle time, the time of one pass over the
// gallery, doubled (slower) or halved (faster) between 1 ms and one day; the
// cycle's interval between two steps is that time over the number of cells
// (replacement_cycle.h arms a step already armed anew, counted from the key,
// so a gallery made faster does not wait out a slow step first).
// The gallery's title tells the strength while it is not 2, the focus while
// it is not everything, and the cycle time while it is not the one read from
// prefs.txt.
#pragma once

#include "limits/input_limits.h"
#include "variation/breed.h"

#include <string>

inline constexpr double min_cycle_time = 0.001;

struct breeding_controls {
    int edits = default_edits_per_pass;
    mutation_focus focus = mutation_focus::everything;
    double prefs_cell_interval = 0.2;  // seconds between two steps, from prefs.txt

    void change_mutation_strength(bool stronger);
    void next_focus();
    // "  -  edits 8  -  colour only  -  cycle 1.6 s", each part only when it
    // is not as started, for a gallery stepping every `cell_interval` over
    // `cells` cells.
    std::string label(double cell_interval, std::size_t cells) const;
};

// The cycle time one pace key makes of `cycle_time` (seconds).
double next_cycle_time(double cycle_time, bool slower);
