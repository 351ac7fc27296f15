/*
 * Tracks a generation as sets of cell pointers beside the grid's replacement order. start() fills
 * and clears the sets, then next_to_breed() and bred() take turns: one finds a cell, the other
 * notes its child and steps past it. breeds_now() is the one test behind the choice.
 */
#include "app/model/breeding_generation.h"

#include <algorithm>

void breeding_generation::start()
{
    kept_parents_.clear();
    for (const gallery_cell* cell : framed_since_start_)
        if (cell->selected)
            kept_parents_.insert(cell);
    framed_since_start_.clear();
    bred_.clear();
    under_way_ = true;
}

bool breeding_generation::breeds_now(const gallery_cell& cell) const
{
    return !cell.locked && !(under_way_ && (bred_.contains(&cell) || kept_parents_.contains(&cell)));
}

gallery_cell* breeding_generation::next_to_breed()
{
    const std::vector<gallery_cell*>& cells = grid_.replacement_order();
    if (std::none_of(cells.begin(), cells.end(), [this](const gallery_cell* cell) { return breeds_now(*cell); }))
        return nullptr;
    // Ends because the check above found a cell, and advance(), even when it wraps and reshuffles,
    // comes to each cell in turn.
    while (!breeds_now(grid_.at_replacement_position()))
        grid_.advance();
    return &grid_.at_replacement_position();
}

std::vector<const gallery_cell*> breeding_generation::kept_parents() const
{
    std::vector<const gallery_cell*> kept;
    for (const gallery_cell* cell : grid_.in_creation_order())
        if (kept_parents_.contains(cell))
            kept.push_back(cell);
    return kept;
}

void breeding_generation::bred(const gallery_cell& cell)
{
    // Outside a generation the set stays as the last one left it, for bred_cells().
    if (under_way_)
        bred_.insert(&cell);
    grid_.advance();
}
