/*
 * Keeps the shown cells in two lists, creation order and replacement order, and the rest in a
 * parked list that continues the creation order. A position walks the replacement order, which is
 * reshuffled at each wrap. Both lists must hold the same cells, and the position must stay below
 * their size while there are any, since at_replacement_position() does not check it.
 */
#include "app/model/cell_grid.h"

#include "variation/rnd2.h"

#include <algorithm>

void cell_grid::add(gallery_cell& cell)
{
    if (!parked_.empty()) {
        parked_.push_back(&cell);
        return;
    }
    created_.push_back(&cell);
    order_.push_back(&cell);
}

void cell_grid::show(std::size_t count)
{
    while (created_.size() > count) {
        gallery_cell* cell = created_.back();
        created_.pop_back();
        // Cells leave from the back, so inserting at the front keeps creation order: going from 6
        // cells to 4 parks 5, then 4, giving {4, 5}.
        parked_.insert(parked_.begin(), cell);
        const auto found = std::find(order_.begin(), order_.end(), cell);
        // Removing an earlier cell shifts the current one down: position 3 becomes 2 when index 1
        // goes. If the current cell itself goes, the same index already names the next.
        if (static_cast<std::size_t>(found - order_.begin()) < position_)
            --position_;
        order_.erase(found);
    }
    std::size_t back = 0;
    while (created_.size() < count && back < parked_.size()) {
        created_.push_back(parked_[back]);
        order_.push_back(parked_[back]);
        ++back;
    }
    parked_.erase(parked_.begin(), parked_.begin() + static_cast<std::ptrdiff_t>(back));
    if (position_ >= order_.size())
        start_shuffled();
}

std::size_t cell_grid::index_of(const gallery_cell& cell) const
{
    // Gives size() for a cell that is parked or not in the grid.
    return static_cast<std::size_t>(std::find(created_.begin(), created_.end(), &cell) - created_.begin());
}

void cell_grid::advance()
{
    if (++position_ >= order_.size()) {
        position_ = 0;
        shuffle(order_);
    }
}

void cell_grid::start_shuffled()
{
    position_ = 0;
    shuffle(order_);
}

bool cell_grid::restore_order(const std::vector<std::uint32_t>& creation_indices, std::size_t position)
{
    if (creation_indices.size() != created_.size())
        return false;
    std::vector<gallery_cell*> order;
    std::vector<bool> placed(created_.size(), false);
    for (const std::uint32_t i : creation_indices) {
        // With equal sizes, no index out of range and none repeated, the list must be a
        // permutation; {0, 2, 2} for three cells fails at the second 2. Building in a local leaves
        // the grid unchanged on failure.
        if (i >= created_.size() || placed[i])
            return false;
        placed[i] = true;
        order.push_back(created_[i]);
    }
    order_ = std::move(order);
    position_ = position < created_.size() ? position : 0;
    return true;
}
