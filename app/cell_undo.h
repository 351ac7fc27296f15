// cell_undo.h - pasting into a cell, and bringing back what it showed before
// (keys U and BackSpace).
//
// A replacement step and a paste remember the genome a gallery cell showed
// just before the new record goes in (app.shown_before, genome_history.h).
// Undo takes the newest remembered genome and installs it the way a paste
// does, as a new record; unlike a paste it clears the cell's frame, since
// the picture brought back is a new one for the cycle like any other, which
// the cycle replaces in turn. Each undo goes one further back.
// The zoom cell remembers nothing.
#pragma once

#include "canvas/boton.h"

#include <string>

// Call right before a new record replaces the cell's.
void remember_shown_genome(const Boton& cell);
// A paste: installs `genome` (any bytes) in a new record, remembering the
// genome it replaces. The frame stays.
void install_pasted_genome(Boton& cell, std::string genome);
// Undo: false, with nothing changed, when the cell remembers nothing.
bool bring_back_shown_genome(Boton& cell);
