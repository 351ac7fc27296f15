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
#pragma once

#include "limits/input_limits.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

template <class State>
class branch_stack {
public:
    explicit branch_stack(std::string_view text)
    {
        const std::size_t opens = count_byte(text, '[');
        const std::size_t closes = count_byte(text, ']');
        if (opens > closes || opens > branch_depth_limit)
            mark_popped_opens(text, opens);
    }

    void push(const State& state)
    {
        if (!popped_.empty() && !popped_[open_index_++])
            return;
        if (saved_.size() < branch_depth_limit)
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
    // Occurrences of `wanted`, eight bytes at a time: every drawing pass
    // starts with this over the whole text.
    static std::size_t count_byte(std::string_view text, unsigned char wanted)
    {
        constexpr std::uint64_t ones = 0x0101010101010101u;
        constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7fu;
        std::size_t count = 0;
        std::size_t i = 0;
        for (; i + 8 <= text.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            const std::uint64_t v = word ^ (ones * wanted);  // zero bytes where equal
            // Bit 7 of each byte of (v & low7) + low7 | v is set exactly
            // when that byte of v is not zero; no carry crosses bytes.
            count += static_cast<std::size_t>(std::popcount(~(((v & low7) + low7) | v | low7)));
        }
        for (; i < text.size(); ++i)
            count += static_cast<unsigned char>(text[i]) == wanted;
        return count;
    }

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
