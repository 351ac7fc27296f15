// cell_locks.h - keeping a picture (key L).
//
// A locked gallery cell keeps its genome and picture: the cycle and the
// generations on demand pass it by (gallery_cycle.h), and a child being
// bred for it when it is locked is given up. Everything else still works
// on it: a click, C, S, V (the pasted picture stays locked), U and the
// zoom. It shows the padlock of cell_marks.h. Unlocking the last locked
// cell of a running gallery wakes the cycle, which idles while every cell
// is locked. The zoom cell is never locked.
#pragma once

#include "app/boton.h"

// Locks or unlocks a gallery cell; returns whether it is locked now.
bool toggle_lock(Boton& cell);
