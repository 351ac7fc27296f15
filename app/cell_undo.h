// cell_undo.h - pasting into a cell, and bringing back what it showed before
// (keys U and BackSpace).
//
// A replacement step and a paste remember the genome a gallery cell showed
// just before their picture goes in (app.commands.shown_before, genome_history.h), as
// cell_pictures.h installs it. Undo takes the newest remembered genome and
// orders its picture the way a paste does; unlike a paste it clears the
// cell's frame, since the picture brought back is a new one for the cycle
// like any other, which the cycle replaces in turn. Each undo goes one
// further back, also while the one before is still being painted.
// The zoom cell remembers nothing.
#pragma once

#include "app/boton.h"

#include <string>

// Call right before a new record replaces the cell's.
void remember_shown_genome(const Boton& cell);
// A paste: orders the picture of `genome` (any bytes), which remembers the
// genome it replaces when it comes. The frame stays.
void install_pasted_genome(Boton& cell, std::string genome);
// Undo: false, with nothing changed, when the cell remembers nothing.
bool bring_back_shown_genome(Boton& cell);
