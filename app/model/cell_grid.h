// cell_grid.h - the gallery's cells: where they are and the order they are
// replaced in.
//
// Cells are added once, in creation order (row by row, left to right), and
// never removed; the grid owns none of them. A grid laid out smaller parks
// its last cells (`show`): they leave both orders, keeping what they show,
// and come back first, in creation order, when it grows. The replacement order is a
// permutation of the same cells that the cycle walks from
// `replacement_position`; each full pass ends with the order shuffled anew
// (rnd2.h's `shuffle`, so the C library's rand() decides it, as every run
// with the same seed repeats). Only the grid writes either order.
#pragma once

#include "app/model/gallery_cell.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class cell_grid {
public:
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;

    // Appends `cell` to both orders; parked behind the others while some
    // are parked.
    void add(gallery_cell& cell);
    // Shows the first `count` cells (as many as there are, at most): the
    // cells past them are parked; parked cells that come back join the
    // replacement order at its end, so the pass under way visits them. The
    // position stays on the cell it was on (one parked: the next; past the
    // end: position 0 of a fresh shuffle, as a pass ends).
    void show(std::size_t count);
    // The parked cells, creation order.
    const std::vector<gallery_cell*>& parked() const { return parked_; }
    std::size_t size() const { return created_.size(); }
    bool empty() const { return created_.empty(); }
    // The cell at `index` (below size()) in creation order.
    gallery_cell& at(std::size_t index) const { return *created_[index]; }
    // The creation index of a cell of the grid.
    std::size_t index_of(const gallery_cell& cell) const;
    const std::vector<gallery_cell*>& in_creation_order() const { return created_; }

    const std::vector<gallery_cell*>& replacement_order() const { return order_; }
    std::size_t replacement_position() const { return position_; }
    gallery_cell& at_replacement_position() const { return *order_[position_]; }
    // Moves on one cell; past the last, back to the first with the order
    // shuffled anew.
    void advance();
    // Position 0 of a freshly shuffled order (a new gallery).
    void start_shuffled();
    // Takes a saved order (creation indices) and position; false, with
    // nothing changed, unless it names every cell exactly once.
    bool restore_order(const std::vector<std::uint32_t>& creation_indices, std::size_t position);

private:
    std::vector<gallery_cell*> created_;
    std::vector<gallery_cell*> order_;
    std::size_t position_ = 0;
    std::vector<gallery_cell*> parked_;
};
