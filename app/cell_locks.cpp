/*
 * Flips a cell's lock: locking drops only an awaited bred picture, unlocking wakes a parked cycle.
 */
#include "app/cell_locks.h"

#include "app/cell_pictures.h"
#include "app/cycle_pause.h"

bool toggle_lock(Boton& cell)
{
    cell.locked = !cell.locked;
    if (cell.locked)
        abandon_picture(cell, picture_kind::bred);
    else
        resume_parked_cycle();
    cell.redraw();
    return cell.locked;
}
