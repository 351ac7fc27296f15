// gallery_cycle.h - the gallery breeding itself, one cell per timer step.
//
// `replace_next_cell` is the Fl::add_timeout callback: it orders a child of
// one random pool entry (seeding an empty pool from a random cell first),
// bred on a worker with app.breeding.edits edits a mutation pass and painted
// there, for the cell at app.cycle.replacement_position (cell_pictures.h:
// when the picture comes, the cell loses its frame and the genome it showed
// is remembered for undo), advances the position (reshuffling
// app.windows.cells after each full pass) and arms the next step after
// app.cycle.cell_interval.
// A step passes by the locked cells (cell_locks.h), going on in the
// replacement order and reshuffling as ever when it wraps; with every cell
// locked it draws nothing and parks the cycle. With no cell locked the steps
// and their draws are the same as if locks did not exist.
// While paused a step changes nothing and parks the cycle (cycle_pause.h),
// unless a generation was asked for (`breed_generation`, key N): then the
// steps run at once, one after the other, each the same step as ever but
// passing by the cells that had their child too, until every cell that is
// not locked has had one; then the cycle parks again, and a generation
// asked for meanwhile starts once every picture of the last one is shown.
// Random draws per step: the seeding draw (empty pool only) and the parent
// draw on the GUI thread, then breed's on the worker; a step never starts
// while the last child is being bred, so a seed fixes every child and its
// cell however fast the workers go, and a long genome's breeding never
// holds up the GUI thread.
// The cycle waits for the painters: while the last child is being bred, or
// step_backlog_limit() pictures are unfinished, a step does nothing but set
// app.cycle.step_waiting, and `on_pictures_finished` (the awake callback that
// installs finished pictures) runs it again once the backlog is below the
// limit. So breeding never outruns painting, and queued work stays bounded.
#pragma once

#include "app/boton.h"

#include <cstddef>

// A left click: admits the cell's genome to the pool and frames the cell,
// unless the loader is busy or the cell is already selected.
void select_cell(Boton& cell);
// One replacement step; the argument is ignored.
void replace_next_cell(void*);
// Key N while paused: breeds a generation, or, while the last one is still
// being bred or painted, one more after it (at most one waits). Nothing while
// the cycle runs or the gallery is being filled.
void breed_generation();
// Two pictures per worker thread: enough to keep every worker busy.
std::size_t step_backlog_limit();
// Installs the finished pictures and resumes a waiting step; the argument is
// ignored. For Fl::awake.
void on_pictures_finished(void*);
