// branch_stack.h - the turtle's "[" / "]" stack, bounded.
//
// "[" saves the whole turtle state, "]" restores the latest saved one (and is
// ignored on an empty stack). Memory is bounded without changing any picture
// the stack can hold:
// - a "[" that no later "]" ever pops is not stored at all: it could only sit
//   at the bottom of the stack forever. Telling those apart takes one scan
//   from the back of the text, done when the text holds more "[" than "]"
//   (bred genomes often leave thousands of branches open, and storing them
//   cost more than the rest of the walk) or more "[" than depth_limit;
// - beyond depth_limit popped-later entries, a "[" is counted but not stored,
//   and the "]" that pops it restores nothing: the branch's changes to the
//   turtle then carry on after it. Only texts with over a million branches
//   open at once are drawn differently.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

template <class State>
class branch_stack {
public:
    static constexpr std::size_t depth_limit = std::size_t{1} << 20;

    explicit branch_stack(std::string_view text)
    {
        std::size_t opens = 0;
        std::size_t closes = 0;
        for (char byte : text) {
            opens += byte == '[';
            closes += byte == ']';
        }
        if (opens > closes || opens > depth_limit)
            mark_popped_opens(text, opens);
    }

    void push(const State& state)
    {
        if (!popped_.empty() && !popped_[open_index_++])
            return;
        if (saved_.size() < depth_limit)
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
        saved_.pop_back();
    }

private:
    // popped_[i]: whether the i-th "[" of the text is ever popped. Scanning
    // from the back, a "[" is popped exactly when an unmatched "]" follows it.
    void mark_popped_opens(std::string_view text, std::size_t opens)
    {
        popped_.resize(opens);
        std::size_t pending_closes = 0;
        std::size_t index = opens;
        for (std::size_t i = text.size(); i-- > 0;) {
            if (text[i] == ']') {
                ++pending_closes;
            } else if (text[i] == '[') {
                --index;
                popped_[index] = pending_closes > 0;
                if (pending_closes > 0)
                    --pending_closes;
            }
        }
    }

    std::vector<State> saved_;
    std::size_t unsaved_ = 0;
    std::vector<bool> popped_;
    std::size_t open_index_ = 0;
};
