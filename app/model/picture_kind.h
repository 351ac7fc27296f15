// picture_kind.h - why a cell is given a new picture.
//
//   bred     a child of the cycle, bred from the parent named on a worker
//   pasted   a genome pasted into the cell (key V)
//   undone   a genome the cell showed before, brought back (key U)
//   loaded   a genome file line, at start-up or a browsed page
//   zoomed   the zoom window's copy of a gallery cell's genome
// What installing each kind does to the cell: breeding_generation.h (the
// frame) and undo_histories.h (what undo remembers).
#pragma once

enum class picture_kind { bred, pasted, undone, loaded, zoomed };
