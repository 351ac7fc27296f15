// resume_state.h - the gallery's state as the journal keeps it for
// florama --resume.
//
// A snapshot holds every gallery cell's genome (creation order) with its
// frame and lock, the replacement order and position, the selection pool in order,
// the pause, the pool capacity, the cycle time and the edits per pass, and
// the undo histories, newest first, as far as resume_undo_budget allows
// (shared evenly between the cells). Resuming gives each cell its genome
// back (shown blank until painted, as a genome file's are), then the rest;
// a gallery of another size keeps the replacement order only when the
// number of cells is the same, and cells past the saved ones start from a
// random genome. Everything here is on the GUI thread.
#pragma once

#include "journal/journal.h"

#include <cstddef>
#include <vector>

inline constexpr std::size_t resume_undo_budget = std::size_t{4} << 20;

gallery_snapshot snapshot_gallery();
// The lineage of every genome the gallery holds: cells, zoom, pool, undo.
std::vector<lineage_ptr> live_lineage();
// Gives the gallery the saved state; the cycle is not armed here. True
// when the replacement order was restored too.
bool resume_gallery(const resume_state& state);
