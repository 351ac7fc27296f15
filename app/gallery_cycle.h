// gallery_cycle.h - the gallery breeding itself, one cell per timer step.
//
// `replace_next_cell` is the Fl::add_timeout callback: it breeds a child of
// one random pool entry (seeding an empty pool from a random cell first),
// installs it in the cell at app.replacement_position, clears the cell's
// frame and picture, advances the position (reshuffling app.cells after each
// full pass) and only then arms the next step after app.cell_interval, so
// steps never overlap even though breeding runs Fl::check. While paused a
// step changes nothing and parks the cycle (cycle_pause.h). The genome a
// step replaces is remembered for undo (cell_undo.h).
// Random draws per step: the seeding draw (empty pool only), the parent
// draw, then breed's.
#pragma once

#include "canvas/boton.h"

// A left click: admits the cell's genome to the pool and frames the cell,
// unless the loader is busy or the cell is already selected.
void select_cell(Boton& cell);
// One replacement step; the argument is ignored.
void replace_next_cell(void*);
