/*
 * Drives the cycle as a chain of timer steps: each step breeds at most one cell and then arms the
 * next. A step that returns early leaves the chain stopped until some other call arms it. The
 * stored state never becomes generation; state() derives that from the shared breeding_generation
 * object.
 */
#include "app/model/replacement_cycle.h"

cycle_state replacement_cycle::state() const
{
    return state_ == cycle_state::paused && generation_.under_way() ? cycle_state::generation : state_;
}

void replacement_cycle::start()
{
    if (state_ != cycle_state::loading)
        return;
    state_ = cycle_state::running;
    arm(0.0);
}

void replacement_cycle::step()
{
    // Read before breeding, so that the delay chosen at the end follows the mode the step began
    // in.
    const bool in_generation = generation_.under_way();
    if ((state_ == cycle_state::paused && !in_generation) || state_ == cycle_state::loading)
        return;
    if (steps_.painters_behind()) {
        // Nothing is armed here: painters_caught_up sees the flag and arms the step again, which
        // is why resume and breed_generation arm nothing while it is set.
        waiting_ = true;
        return;
    }
    gallery_cell* cell = generation_.next_to_breed();
    if (!cell) {
        if (in_generation) {
            generation_.end();
            start_queued_generation();
        } else {
            state_ = cycle_state::all_locked;
        }
        return;
    }
    steps_.breed(*cell);
    generation_.bred(*cell);
    arm(in_generation ? 0.0 : pace.interval(grid_.size()));
}

void replacement_cycle::painters_caught_up()
{
    if (waiting_ && !steps_.painters_behind()) {
        waiting_ = false;
        arm(0.0);
    }
    start_queued_generation();
}

void replacement_cycle::pause()
{
    state_ = cycle_state::paused;
    generation_.end();
    // Cleared before the pictures are given up, so a notice from the painters during that call
    // cannot start a queued generation.
    queued_ = false;
    steps_.give_up_bred_pictures();
}

void replacement_cycle::resume()
{
    state_ = cycle_state::running;
    generation_.end();
    queued_ = false;
    if (!timer_.armed() && !waiting_)
        arm(0.0);
}

bool replacement_cycle::breed_generation()
{
    if (!paused())
        return false;
    if (generation_.under_way() || steps_.bred_pictures_pending()) {
        queued_ = true;
        return true;
    }
    generation_.start();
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
    if (state_ == cycle_state::running && timer_.armed())
        arm(pace.interval(grid_.size()));
}

void replacement_cycle::arm(double seconds)
{
    timer_.arm(seconds, [this] { step(); });
}

void replacement_cycle::start_queued_generation()
{
    if (state_ == cycle_state::paused && !generation_.under_way() && queued_ && !steps_.bred_pictures_pending()) {
        // The tests above match those in breed_generation, so the call below starts the generation
        // instead of queueing it again.
        queued_ = false;
        breed_generation();
    }
}
