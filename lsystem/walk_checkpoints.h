// walk_checkpoints.h - places where a drawing walk may start part way.
//
// Each stroke of a walk depends on every byte before it, so a drawing walk
// cannot simply be cut into pieces for several threads. The measuring walk
// walks the same text the same way first; every piece_strokes strokes or
// so (looking every piece_symbols bytes; an eighth of that at first,
// doubling, so the first parts are short) it notes where it stands: its
// position (turtle_walk.h), its place on the branch stack, and the saved
// states the walk from there pops from under that place, handed over by
// the stack as that walk pops them (branch_stack.h). Part k of the drawing
// walk, from checkpoint k to checkpoint k + 1 (the last to the end), can
// then be walked on its own, on any thread, and gives exactly the strokes
// the whole walk gives there: the parts joined in order are the walk.
//
// Memory: a checkpoint is a few hundred bytes; the kept states are at most
// one per "]" walked, and once more than kept_pops_limit are needed (texts
// that close thousands of deep branches) no checkpoint is kept: such a
// text is drawn by one walk.
//
// Usage:
//     walk_checkpoints marks;                  // while measuring:
//     marks.start(stack);  ... marks.note(i, at, stack) between pieces ...
//     marks.finish(stack);
//     marks.walk_part(text, k, on_stroke, direction);  // any thread, any k < parts()
#pragma once

#include "lsystem/turtle_walk.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class walk_checkpoints {
public:
    static constexpr std::size_t piece_symbols = 2048;
    static constexpr std::size_t piece_strokes = 512;
    // The first piece, each next one twice as long up to the above.
    static constexpr std::size_t first_piece_symbols = piece_symbols / 8;
    static constexpr std::size_t first_piece_strokes = piece_strokes / 8;
    static constexpr std::size_t kept_pops_limit = std::size_t{1} << 16;

    // Forgets every checkpoint and frees their memory.
    void clear();

    // The measuring walk's side, on one thread. start: the walk is at the
    // start of the text with `stack`; note: it stands before byte `symbol`
    // at `at` with `stack` (call between pieces, symbols increasing);
    // finish: the walk is over. Throws std::bad_alloc when memory runs out.
    void start(branch_stack<turtle_state>& stack);
    void note(std::size_t symbol, const walk_position& at, branch_stack<turtle_state>& stack);
    void finish(branch_stack<turtle_state>& stack);

    // How many parts the drawing walk splits into: 0 when none were noted
    // or they were dropped.
    std::size_t parts() const { return marks_.size(); }

    // Walks part k (< parts()) of `text`, the text the checkpoints were
    // noted on, as walk_turtle_part does; false when on_stroke ended it.
    template <class OnStroke, class Direction>
    bool walk_part(std::string_view text, std::size_t k, OnStroke&& on_stroke, Direction&& direction) const
    {
        const checkpoint& from = marks_[k];
        const std::size_t end = k + 1 < marks_.size() ? marks_[k + 1].symbol : text.size();
        walk_position at = from.position;
        const std::span<const turtle_state> below(kept_pops_.data() + from.first_kept,
                                                  from.end_kept - from.first_kept);
        branch_stack<turtle_state> stack(from.stack, below, popped_);
        return walk_turtle_part(text, from.symbol, end, at, stack, on_stroke, direction);
    }

private:
    struct checkpoint {
        std::size_t symbol;  // the byte the part starts at
        walk_position position;
        branch_stack_mark stack;
        std::size_t first_kept, end_kept;  // the states it pops from under `stack`, in kept_pops_
    };

    std::vector<checkpoint> marks_;
    std::vector<turtle_state> kept_pops_;
    std::shared_ptr<const std::vector<bool>> popped_;
    bool dropped_ = false;  // too many kept states: none are noted any more
};
