// breeding_controls.h - mutation strength, focus and pace, changed while
// breeding.
//
// Strength (keys - and + or =): the edits of one mutation pass of every
// child bred from now on (breed.h), halved or doubled between 1 and 64; 2
// unless changed, and with 2 every draw is as ever.
// Focus (key F): what the mutation of every child bred from now on edits
// (breed.h), in turn everything (as at start, every draw as ever), colour
// only, shape only.
// Pace (keys [ and ]): the cycle time, cycle_pace.h (replacement_cycle.h
// arms a step already armed anew, counted from the key, so a gallery made
// faster does not wait out a slow step first).
// The gallery's title tells the strength while it is not 2, the focus while
// it is not everything, and the cycle time while it is not the one read from
// prefs.txt.
#pragma once

#include "app/model/cycle_pace.h"
#include "variation/breed.h"

#include <string>

struct breeding_controls {
    int edits = default_edits_per_pass;
    mutation_focus focus = mutation_focus::everything;
    cycle_pace prefs_pace;  // from prefs.txt

    void change_mutation_strength(bool stronger);
    void next_focus();
    // "  -  edits 8  -  colour only  -  cycle 1.6 s", each part only when it
    // is not as started, for a gallery going at `pace`.
    std::string label(cycle_pace pace) const;
};
