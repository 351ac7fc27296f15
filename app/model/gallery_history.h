// gallery_history.h - the gallery as it was before each big change, for
// Ctrl+Z and its redo.
//
// A state is what a generation, a drop of several pictures or the end of a
// browse changes at once: every gallery cell's record (shared with the cell
// while it shows it, so a state costs little more than the genomes no cell
// shows any more), frame and lock, the selection pool (selection_pool.h) and
// the pause. The gallery records the state before such a change (`record`,
// which forgets every redo); `undo` trades the newest recorded state for the
// gallery's present one, which `redo` can bring back, as often as either has
// one. At most generation_undo_depth states are kept back, and at most
// generation_undo_bytes of their genomes (input_limits.h): the oldest go
// first, and a state larger than that alone is not kept.
// GUI thread only.
#pragma once

#include "app/model/gallery_cell.h"
#include "app/model/selection_pool.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

struct gallery_state {
    struct cell {
        std::shared_ptr<genome_record> record;
        bool selected = false;
        bool locked = false;
    };
    std::vector<cell> cells;  // creation order
    selection_pool::saved_entries pool;
    bool paused = false;

    // The bytes of its genomes, each record once.
    std::size_t bytes() const;
};

class gallery_history {
public:
    void record(gallery_state before);
    // The state to bring back, taken for `present`, which redo gives back;
    // nothing when none is kept.
    std::optional<gallery_state> undo(gallery_state present);
    std::optional<gallery_state> redo(gallery_state present);
    std::size_t undo_steps() const { return back_.size(); }
    std::size_t redo_steps() const { return forward_.size(); }

private:
    static void keep(std::deque<gallery_state>& states, gallery_state state);
    // The newest of `from`, `present` kept in `to`.
    static std::optional<gallery_state> trade(std::deque<gallery_state>& from, std::deque<gallery_state>& to,
                                              gallery_state present);

    std::deque<gallery_state> back_;     // oldest first
    std::deque<gallery_state> forward_;  // the next redo last
};
