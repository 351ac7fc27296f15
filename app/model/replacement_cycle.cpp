/*
 * Drives the breeding steps from one timer. Each step() orders one child and arms the next step,
 * until the painters fall behind, no cell can breed or the state forbids it. painters_caught_up()
 * picks up a step that had to wait, and cell_unlocked() or resume() restarts an idle cycle. An N
 * pressed too early is held in queued_ until the bred pictures are in.
 */
#include "app/model/replacement_cycle.h"

void replacement_cycle::start()
{
    if (state_ != cycle_state::loading)
        return;
    state_ = cycle_state::running;
    arm(0.0);
}

void replacement_cycle::step()
{
    if (state_ == cycle_state::paused || state_ == cycle_state::loading)
        return;
    if (steps_.painters_behind()) {
        waiting_ = true;
        return;
    }
    const bool in_generation = state_ == cycle_state::generation;
    if (!steps_.breed_next_cell(in_generation)) {
        if (in_generation) {
            // Paused first, because start_queued_generation() acts in that state only.
            state_ = cycle_state::paused;
            start_queued_generation();
        } else {
            state_ = cycle_state::all_locked;
        }
        return;
    }
    arm(in_generation ? 0.0 : cell_interval);
}

void replacement_cycle::painters_caught_up()
{
    // Cleared in a paused gallery too; the step armed here then returns without breeding.
    if (waiting_ && !steps_.painters_behind()) {
        waiting_ = false;
        arm(0.0);
    }
    start_queued_generation();
}

void replacement_cycle::pause()
{
    state_ = cycle_state::paused;
    queued_ = false;
    steps_.give_up_bred_pictures();
}

void replacement_cycle::resume()
{
    state_ = cycle_state::running;
    queued_ = false;
    // A waiting step needs no timer here: painters_caught_up() arms it.
    if (!timer_.armed() && !waiting_)
        arm(0.0);
}

bool replacement_cycle::breed_generation()
{
    if (!paused())
        return false;
    if (state_ == cycle_state::generation || steps_.bred_pictures_pending()) {
        queued_ = true;
        return true;
    }
    state_ = cycle_state::generation;
    bred_this_generation_.clear();
    steps_.generation_starting();
    if (!waiting_)
        arm(0.0);  // at once, not after the step armed before the pause
    return true;
}

void replacement_cycle::cell_unlocked()
{
    if (state_ == cycle_state::all_locked) {
        state_ = cycle_state::running;
        arm(0.0);
    }
}

void replacement_cycle::pace_changed()
{
    // A waiting step has no timer armed and comes when the painters catch up, whatever the
    // interval.
    if (state_ == cycle_state::running && timer_.armed())
        arm(cell_interval);
}

void replacement_cycle::arm(double seconds)
{
    timer_.arm(seconds, [this] { step(); });
}

void replacement_cycle::start_queued_generation()
{
    if (state_ == cycle_state::paused && queued_ && !steps_.bred_pictures_pending()) {
        // Cleared before the call, which with no pictures pending starts the generation rather
        // than queueing it again.
        queued_ = false;
        breed_generation();
    }
}
