/*
 * Holds past and undone gallery states in two bounded stacks. record() pushes to the back stack
 * and empties the forward one; undo() and redo() are the same trade with the stacks swapped. Both
 * stacks grow only through keep(), which applies the limits to each separately.
 */
#include "app/model/gallery_history.h"

#include "limits/input_limits.h"

#include <numeric>
#include <unordered_set>

std::size_t gallery_state::bytes() const
{
    std::unordered_set<const genome_record*> counted;
    std::size_t total = 0;
    // Cells can share a record, so it is counted by pointer, once; cells without a record add
    // nothing. Pool texts are counted per entry.
    for (const cell& kept : cells)
        if (kept.record && counted.insert(kept.record.get()).second)
            total += kept.record->genome.size();
    for (const selection_pool::shared_text& entry : pool.texts)
        total += entry->size();
    return total;
}

void gallery_history::keep(std::deque<gallery_state>& states, gallery_state state)
{
    // Tested before the push: otherwise the loop below would drop every older state and then this
    // one too.
    if (state.bytes() > generation_undo_bytes)
        return;
    states.push_back(std::move(state));
    const auto total = [&] {
        return std::accumulate(states.begin(), states.end(), std::size_t{0},
                               [](std::size_t sum, const gallery_state& s) { return sum + s.bytes(); });
    };
    while (states.size() > generation_undo_depth || total() > generation_undo_bytes)
        states.pop_front();
}

void gallery_history::record(gallery_state before)
{
    // Happens even when the new state turns out too big to keep.
    forward_.clear();
    keep(back_, std::move(before));
}

std::optional<gallery_state> gallery_history::trade(std::deque<gallery_state>& from, std::deque<gallery_state>& to,
                                                    gallery_state present)
{
    if (from.empty())
        return std::nullopt;
    gallery_state wanted = std::move(from.back());
    from.pop_back();
    // If the present state is too big to keep, the trade still succeeds but cannot be reversed.
    keep(to, std::move(present));
    return wanted;
}

std::optional<gallery_state> gallery_history::undo(gallery_state present) { return trade(back_, forward_, std::move(present)); }

std::optional<gallery_state> gallery_history::redo(gallery_state present) { return trade(forward_, back_, std::move(present)); }
