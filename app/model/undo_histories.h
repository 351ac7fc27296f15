// undo_histories.h - the undo rule: what each gallery cell remembers of the
// genomes it showed, and what undo (keys U and BackSpace) takes back.
//
// As a bred or a pasted picture goes into a gallery cell, the genome the
// cell showed just before is remembered (genome_history.h); an undone,
// loaded or zoomed picture remembers nothing, and the zoom cell remembers
// nothing. Undo takes the newest remembered genome, which the caller orders
// as an undone picture; each undo goes one further back, also while the one
// before is still being painted. Only this class writes the histories.
#pragma once

#include "app/model/gallery_cell.h"
#include "app/model/genome_history.h"
#include "app/model/picture_kind.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class undo_histories {
public:
    // Call right before a new picture of that kind replaces the cell's.
    void remember_replaced_genome(const gallery_cell& cell, picture_kind kind);
    // The newest genome the cell remembers, taken out of its history;
    // nothing when there is none (and always for the zoom cell).
    std::optional<std::string> take_shown_genome(const gallery_cell& cell);
    // Remembers the genome the cell shows now, as a replacement would.
    void remember_shown_genome(const gallery_cell& cell);
    void forget(const gallery_cell& cell);
    // Gives the cell these genomes, oldest first, as its whole history.
    void restore(const gallery_cell& cell, const std::vector<std::string>& genomes);
    // The cell's genomes, oldest first (empty when it has none).
    const std::deque<std::string>& genomes_of(const gallery_cell& cell) const;
    // Every genome remembered, for the journal's bookkeeping.
    std::vector<const std::string*> all_genomes() const;

private:
    std::unordered_map<const gallery_cell*, genome_history> shown_before_;
};
