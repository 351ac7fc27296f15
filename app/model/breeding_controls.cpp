/*
 * Steps the mutation strength and focus, and builds the title text that names only what differs
 * from its start.
 */
#include "app/model/breeding_controls.h"

#include <algorithm>
#include <cstdio>

void breeding_controls::change_mutation_strength(bool stronger)
{
    // Integer halving takes 1 to 0 and doubling takes 64 to 128; the clamp brings these back to 1
    // and 64.
    edits = std::clamp(stronger ? edits * 2 : edits / 2, min_edits_per_pass, max_edits_per_pass);
}

void breeding_controls::next_focus()
{
    switch (focus) {
    case mutation_focus::everything: focus = mutation_focus::colour; break;
    case mutation_focus::colour: focus = mutation_focus::shape; break;
    case mutation_focus::shape: focus = mutation_focus::everything; break;
    }
}

std::string breeding_controls::label(cycle_pace pace) const
{
    std::string text;
    if (edits != default_edits_per_pass)
        text += "  -  edits " + std::to_string(edits);
    if (focus == mutation_focus::colour)
        text += "  -  colour only";
    if (focus == mutation_focus::shape)
        text += "  -  shape only";
    if (pace != prefs_pace) {
        char seconds[32];
        // "%g" drops trailing zeros: 1.6 reads "1.6", where std::to_string would give "1.600000".
        std::snprintf(seconds, sizeof seconds, "%g", pace.cycle_time());
        text += "  -  cycle " + std::string(seconds) + " s";
    }
    return text;
}
