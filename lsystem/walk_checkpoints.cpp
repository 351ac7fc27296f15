/*
 * Records the measuring walk's checkpoints, each with a position, a stack mark and a range of kept
 * pops that the next note or finish closes.
 */
#include "lsystem/walk_checkpoints.h"

void walk_checkpoints::clear()
{
    // Swapping with an empty vector frees the memory too.
    std::vector<checkpoint>().swap(marks_);
    std::vector<turtle_state>().swap(kept_pops_);
    popped_.reset();
    dropped_ = false;
}

void walk_checkpoints::start(branch_stack<turtle_state>& stack)
{
    clear();
    note(0, walk_position{}, stack);
}

void walk_checkpoints::note(std::size_t symbol, const walk_position& at, branch_stack<turtle_state>& stack)
{
    if (kept_pops_.size() > kept_pops_limit && !dropped_) {
        stack.keep_pops_below_mark(nullptr);
        clear();
        // Must follow clear, which resets it; later notes then add nothing until start.
        dropped_ = true;
    }
    if (dropped_)
        return;
    if (!marks_.empty())
        marks_.back().end_kept = kept_pops_.size();
    // With 5 pops kept now and 8 at the next note, this range becomes 5 to 8.
    marks_.push_back({symbol, at, stack.mark(), kept_pops_.size(), kept_pops_.size()});
    stack.keep_pops_below_mark(&kept_pops_);
}

void walk_checkpoints::finish(branch_stack<turtle_state>& stack)
{
    stack.keep_pops_below_mark(nullptr);
    if (kept_pops_.size() > kept_pops_limit)
        clear();
    if (marks_.empty())
        return;
    marks_.back().end_kept = kept_pops_.size();
    popped_ = stack.popped_marks();
}
