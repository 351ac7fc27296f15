// replacement_cycle.h - the gallery's replacement cycle: one state, one timer.
//
// The cycle replaces one cell per step; this class decides when a step runs
// and is the only one that arms the step timer. Which cell a step breeds,
// and when a generation starts and ends, is the generation's
// (breeding_generation.h); breeding the child is the gallery's
// (`cycle_steps::breed`, gallery.h).
//
// States:
//   loading     start-up reads the genomes: no step runs, clicks are refused
//   running     steps come every `pace` interval (cycle_pace.h)
//   all_locked  running, but every cell is locked: no step is armed until a
//               cell is unlocked
//   paused      P: no step changes a cell; a step armed before the pause
//               comes and does nothing
//   generation  paused, N: steps run back to back until every unlocked cell
//               has had a child this generation
// Beside the state:
//   waiting     a step came while the painters were behind (step_backlog);
//               it runs again once they catch up, in any state
//   queued      N was pressed while a generation was still bred or shown:
//               one more starts once every picture of the last is installed
//
// Transitions (event: from -> to, what is armed):
//   start               loading -> running, a step at once (a gallery paused
//                       while loading, a resumed or browsed one, stays paused)
//   step, backlog full  running, generation -> same, waiting set, nothing
//                       armed
//   step, a cell bred   running -> running (next step after the interval);
//                       generation -> generation (next step at once)
//   step, none to breed running -> all_locked; generation -> paused (then
//                       a queued generation starts, if its pictures are in)
//   step                paused -> paused, nothing armed
//   painters caught up  waiting cleared, a step at once; a queued
//                       generation starts if due
//   pause               loading (a browsed or resumed start), running,
//                       all_locked, generation -> paused: queued cleared,
//                       bred pictures not installed are given up
//   resume              paused, generation -> running: queued cleared; a
//                       step at once unless one is armed or waiting
//   breed_generation    paused -> generation (a step at once unless one is
//                       waiting), or queued while bred pictures are still
//                       to come; generation -> queued; running,
//                       all_locked, loading: refused
//   cell unlocked       all_locked -> running, a step at once
//   pace changed        running with a step armed: armed again with the new
//                       interval, counted from now
// With no N, lock or pace key used, the steps, their order and their random
// draws are those of a plain timer stepping every interval.
// GUI thread only.
#pragma once

#include "app/model/breeding_generation.h"
#include "app/model/cell_grid.h"
#include "app/model/cycle_pace.h"
#include "app/model/gallery_cell.h"
#include "app/model/one_shot_timer.h"

enum class cycle_state { loading, running, all_locked, paused, generation };

// What the cycle asks of the gallery.
class cycle_steps {
public:
    virtual ~cycle_steps() = default;
    // Whether a step must wait: too many pictures unfinished, or a child
    // still being bred.
    virtual bool painters_behind() const = 0;
    // Orders a child for `cell`, the one that breeds now.
    virtual void breed(gallery_cell& cell) = 0;
    // Whether bred pictures are ordered and not installed yet.
    virtual bool bred_pictures_pending() const = 0;
    // Gives up the bred pictures not installed yet (a pause).
    virtual void give_up_bred_pictures() = 0;
};

class replacement_cycle {
public:
    replacement_cycle(one_shot_timer& timer, cycle_steps& steps, breeding_generation& generation,
                      const cell_grid& grid)
        : timer_(timer), steps_(steps), generation_(generation), grid_(grid)
    {
    }

    cycle_state state() const;
    bool loading() const { return state_ == cycle_state::loading; }
    // Paused, breeding a generation or not: the one answer to "paused?".
    bool paused() const { return state_ == cycle_state::paused; }
    bool waiting() const { return waiting_; }
    bool generation_queued() const { return queued_; }

    cycle_pace pace;  // its interval over the grid's cells: the time between two steps while running

    void start();
    // The timer's step.
    void step();
    void painters_caught_up();
    void pause();
    void resume();
    // N; false when refused (not paused, or loading).
    bool breed_generation();
    void cell_unlocked();
    void pace_changed();

private:
    void arm(double seconds);
    void start_queued_generation();

    one_shot_timer& timer_;
    cycle_steps& steps_;
    breeding_generation& generation_;
    const cell_grid& grid_;
    // Never `generation`: a paused cycle whose generation is under way is in
    // that state.
    cycle_state state_ = cycle_state::loading;
    bool waiting_ = false;
    bool queued_ = false;
};
