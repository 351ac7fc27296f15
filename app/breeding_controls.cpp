/*
 * Changes mutation strength and pace in the shared state and then refreshes the gallery title. The
 * pace is stored as an interval per cell but changed as the time of a whole pass, so each change
 * multiplies by the cell count and divides by it again.
 */
#include "app/breeding_controls.h"

#include "app/application.h"
#include "app/gallery_cycle.h"
#include "app/gallery_title.h"
#include "app/grid_geometry.h"
#include "variation/breed.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cstdio>

namespace {

// At least 1, so that dividing by it is defined even before there are cells.
double cell_count() { return static_cast<double>(std::max<std::size_t>(app.windows.cells.size(), 1)); }

}  // namespace

void change_mutation_strength(bool stronger)
{
    int& edits = app.breeding.edits;
    // Halving is integer division: 5 becomes 2, and 1 becomes 0, which the clamp lifts to the
    // minimum.
    edits = std::clamp(stronger ? edits * 2 : edits / 2, min_edits_per_pass, max_edits_per_pass);
    show_gallery_title();
}

double cycle_time() { return app.cycle.cell_interval * cell_count(); }

void change_pace(bool slower)
{
    const double now = cycle_time();
    double next = slower ? std::clamp(now * 2, min_cycle_time, max_cycle_time) : std::max(now / 2, min_cycle_time);
    // With a cycle of 0.0004 s, the line above gives 0.001, which would slow the gallery down on a
    // request for faster; the old time is kept instead.
    if (!slower && next > now)
        next = now;  // already faster than the fastest pace
    app.cycle.cell_interval = next / cell_count();
    // Only a step that is already armed is armed again; adding a timeout in other states would
    // start a step that nothing had scheduled.
    if (!app.cycle.paused && Fl::has_timeout(replace_next_cell)) {
        Fl::remove_timeout(replace_next_cell);
        Fl::add_timeout(app.cycle.cell_interval, replace_next_cell);
    }
    show_gallery_title();
}

std::string breeding_controls_label()
{
    std::string label;
    if (app.breeding.edits != default_edits_per_pass)
        label += "  -  edits " + std::to_string(app.breeding.edits);
    if (app.cycle.cell_interval != app.cycle.prefs_cell_interval) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", cycle_time());
        label += "  -  cycle " + std::string(seconds) + " s";
    }
    return label;
}
