// genome_history.h - the genomes one gallery cell showed before, for undo.
//
// Newest last. It keeps at most undo_history_depth genomes and
// undo_history_bytes bytes of them (input_limits.h), forgetting the oldest first, so undo reaches at least 32 back for
// genomes of up to 2 KiB (bred ones are far shorter), and a gallery of 32
// cells holds at most 2 MiB of them however large the pastes. A genome larger
// than the whole budget cannot be kept: remembering one forgets everything,
// since undo could not go past it in order.
#pragma once

#include "limits/input_limits.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

class genome_history {
public:
    // Adds `genome` (any bytes) as the newest entry.
    void remember(std::string genome);
    // Removes and returns the newest entry; nothing when the history is empty.
    std::optional<std::string> take_newest();
    void forget();
    std::size_t size() const { return genomes_.size(); }
    // The genomes kept, oldest first.
    const std::deque<std::string>& genomes() const { return genomes_; }

private:
    std::deque<std::string> genomes_;  // oldest first
    std::size_t bytes_ = 0;
};
