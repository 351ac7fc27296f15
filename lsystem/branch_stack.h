// branch_stack.h - the turtle's "[" / "]" stack, bounded.
//
// "[" saves the whole turtle state, "]" restores the latest saved one (and is
// ignored on an empty stack). Memory is bounded without changing any picture
// the stack can hold:
// - a "[" that no later "]" ever pops is not stored at all: it could only sit
//   at the bottom of the stack forever. Telling those apart takes one scan
//   from the back of the text, done when the text holds more "[" than "]"
//   (bred genomes often leave thousands of branches open, and storing them
//   cost more than the rest of the walk) or more "[" than branch_depth_limit
//   (input_limits.h);
// - beyond branch_depth_limit popped-later entries, a "[" is counted but not stored,
//   and the "]" that pops it restores nothing: the branch's changes to the
//   turtle then carry on after it. Only texts with over a million branches
//   open at once are drawn differently.
//
// A walk may be resumed part way (walk_checkpoints.h): `mark` tells where a
// walk stands on the stack, and a stack made from that mark holds only the
// saved states the resumed walk will pop from under it, which the first
// walk hands over as it pops them (`keep_pops_below_mark`). The marks of
// which "[" are popped are computed once, by the first walk, and shared.
#pragma once

#include "limits/input_limits.h"
#include "lsystem/byte_count.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// Where a walk stands on its branch stack.
struct branch_stack_mark {
    std::size_t depth = 0;       // states saved
    std::size_t unsaved = 0;     // branches counted beyond the depth limit
    std::size_t open_index = 0;  // "[" met so far, when popped marks are kept
};

template <class State>
class branch_stack {
public:
    explicit branch_stack(std::string_view text)
    {
        auto popped = std::make_shared<std::vector<bool>>();
        const std::size_t opens = count_byte(text, '[');
        const std::size_t closes = count_byte(text, ']');
        if (opens > closes || opens > branch_depth_limit)
            mark_popped_opens(text, opens, *popped);
        popped_ = std::move(popped);
    }

    // A walk resumed at `mark` of a walk of the same text whose popped marks
    // were `popped`, holding `below`: the states that walk popped from under
    // the mark, the first popped first.
    branch_stack(const branch_stack_mark& mark, std::span<const State> below,
                 std::shared_ptr<const std::vector<bool>> popped)
        : saved_(below.rbegin(), below.rend()), base_(mark.depth - below.size()), unsaved_(mark.unsaved),
          popped_(std::move(popped)), open_index_(mark.open_index)
    {
    }

    void push(const State& state)
    {
        if (!popped_->empty() && !(*popped_)[open_index_++])
            return;
        if (base_ + saved_.size() < branch_depth_limit)
            saved_.push_back(state);
        else
            ++unsaved_;
    }

    // Restores into `state`; nothing on an empty stack.
    void pop(State& state)
    {
        if (unsaved_ > 0) {
            --unsaved_;
            return;
        }
        if (saved_.empty())
            return;
        state = saved_.back();
        if (kept_pops_ && saved_.size() == low_water_) {
            kept_pops_->push_back(state);
            --low_water_;
        }
        saved_.pop_back();
    }

    branch_stack_mark mark() const { return {base_ + saved_.size(), unsaved_, open_index_}; }

    // From now on, appends to `kept` (not owned; null: stop) every state
    // popped from under the stack as it stands now.
    void keep_pops_below_mark(std::vector<State>* kept)
    {
        kept_pops_ = kept;
        low_water_ = saved_.size();
    }

    // Which "[" are popped, for resumed walks to share.
    std::shared_ptr<const std::vector<bool>> popped_marks() const { return popped_; }

private:
    // popped[i]: whether the i-th "[" of the text is ever popped. Scanning
    // from the back, a "[" is popped exactly when an unmatched "]" follows it.
    static void mark_popped_opens(std::string_view text, std::size_t opens, std::vector<bool>& popped)
    {
        popped.resize(opens);
        std::size_t pending_closes = 0;
        std::size_t index = opens;
        for (std::size_t i = text.size(); i-- > 0;) {
            if (text[i] == ']') {
                ++pending_closes;
            } else if (text[i] == '[') {
                --index;
                popped[index] = pending_closes > 0;
                if (pending_closes > 0)
                    --pending_closes;
            }
        }
    }

    std::vector<State> saved_;
    std::size_t base_ = 0;  // saved states under saved_ that this walk will not pop
    std::size_t unsaved_ = 0;
    std::shared_ptr<const std::vector<bool>> popped_;  // empty: every "[" is stored
    std::size_t open_index_ = 0;
    std::vector<State>* kept_pops_ = nullptr;
    std::size_t low_water_ = 0;  // saved_ is untouched below this since keep_pops_below_mark
};
