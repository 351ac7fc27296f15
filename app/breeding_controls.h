// breeding_controls.h - mutation strength and pace, changed while breeding.
//
// Strength (keys - and + or =): the edits of one mutation pass of every
// child bred from now on (breed.h), app.breeding.edits, halved or doubled
// between 1 and 64; 2 unless changed, and with 2 every draw is as ever.
// Pace (keys [ and ]): the cycle time, the time of one pass over the
// gallery, doubled (slower) or halved (faster) between 1 ms and one day;
// app.cycle.cell_interval is that time over the number of cells. While the
// cycle runs, a step already armed is armed again with the new interval,
// counted from the key, so a gallery made faster does not wait out a slow
// step first.
// The gallery's title tells the strength while it is not 2, and the cycle
// time while it is not the one read from prefs.txt
// (app.cycle.prefs_cell_interval).
#pragma once

#include <string>

inline constexpr double min_cycle_time = 0.001;

void change_mutation_strength(bool stronger);
void change_pace(bool slower);
// The cycle time of one pass in seconds.
double cycle_time();
// "  -  edits 8  -  cycle 1.6 s", each part only when it is not as started.
std::string breeding_controls_label();
