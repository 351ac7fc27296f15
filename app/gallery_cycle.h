// gallery_cycle.h - the gallery breeding itself, one cell per timer step.
//
// `replace_next_cell` is the Fl::add_timeout callback: it orders a child of
// one random pool entry (seeding an empty pool from a random cell first),
// bred and painted on a worker, for the cell at app.cycle.replacement_position (cell_pictures.h:
// when the picture comes, the cell loses its frame and the genome it showed
// is remembered for undo), advances the position (reshuffling app.windows.cells
// after each full pass) and arms the next step after app.cycle.cell_interval.
// While paused a step changes nothing and parks the cycle (cycle_pause.h).
// Random draws per step: the seeding draw (empty pool only) and the parent
// draw on the GUI thread, then breed's on the worker; a step never starts
// while the last child is being bred, so a seed fixes every child and its
// cell however fast the workers go, and a long genome's breeding never
// holds up the GUI thread.
// The cycle waits for the painters: while the last child is being bred, or
// step_backlog_limit() pictures are unfinished, a step does nothing but set
// app.cycle.step_waiting, and
// `on_pictures_finished` (the awake callback that installs finished
// pictures) runs it again once the backlog is below the limit. So breeding
// never outruns painting, and queued work stays bounded.
#pragma once

#include "app/boton.h"

#include <cstddef>

// A left click: admits the cell's genome to the pool and frames the cell,
// unless the loader is busy or the cell is already selected.
void select_cell(Boton& cell);
// One replacement step; the argument is ignored.
void replace_next_cell(void*);
// Two pictures per worker thread: enough to keep every worker busy.
std::size_t step_backlog_limit();
// Installs the finished pictures and resumes a waiting step; the argument is
// ignored. For Fl::awake.
void on_pictures_finished(void*);
