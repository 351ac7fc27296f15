/*
 * Keeps one genome history per gallery cell, keyed by the cell's address, so a cell must stay at
 * that address for its history to be found again.
 */
#include "app/model/undo_histories.h"

void undo_histories::remember_replaced_genome(const gallery_cell& cell, picture_kind kind)
{
    if ((kind == picture_kind::bred || kind == picture_kind::pasted) && !cell.zoom && cell.record)
        shown_before_[&cell].remember(cell.record->genome);
}

std::optional<std::string> undo_histories::take_shown_genome(const gallery_cell& cell)
{
    if (cell.zoom)
        return std::nullopt;
    // The lookup makes an empty history for a cell not met before.
    return shown_before_[&cell].take_newest();
}

void undo_histories::remember_shown_genome(const gallery_cell& cell)
{
    if (!cell.zoom && cell.record)
        shown_before_[&cell].remember(cell.record->genome);
}

void undo_histories::forget(const gallery_cell& cell) { shown_before_[&cell].forget(); }

void undo_histories::restore(const gallery_cell& cell, const std::vector<std::string>& genomes)
{
    genome_history& history = shown_before_[&cell];
    // Emptied first, so the given genomes replace the old ones instead of joining them.
    history.forget();
    for (const std::string& genome : genomes)
        history.remember(genome);
}

const std::deque<std::string>& undo_histories::genomes_of(const gallery_cell& cell) const
{
    // Outlives the call, so a reference to it can be returned without inserting a history in a
    // const method.
    static const std::deque<std::string> none;
    const auto found = shown_before_.find(&cell);
    return found == shown_before_.end() ? none : found->second.genomes();
}

std::vector<const std::string*> undo_histories::all_genomes() const
{
    std::vector<const std::string*> genomes;
    for (const auto& [cell, history] : shown_before_)
        for (const std::string& genome : history.genomes())
            genomes.push_back(&genome);
    return genomes;
}
