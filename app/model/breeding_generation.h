// breeding_generation.h - the generation being bred: which cells breed now,
// which keep their frames, when a generation starts and ends.
//
// The replacement cycle (replacement_cycle.h) asks it which cell a step
// gives a child and tells it when N starts a generation and when the
// generation ends (its last cell had a child, a pause, a resume). The rules:
//   breeds now   an unlocked cell; during a generation, only one that has not
//                had its child this generation and is not a kept parent
//   kept parent  a cell framed by a click since the last generation started
//                and still framed as the next one starts, or a parent M or O
//                named (`keep`): it stays beside its children
//   frames       a cell given a bred or an undone picture loses its frame;
//                a pasted, loaded or zoomed one keeps it
// Outside a generation every unlocked cell breeds in replacement order, as
// the plain cycle always did; picking a cell draws nothing from the random
// source. The grid moves on only past a cell that had its child, so the
// order and its shuffles (cell_grid.h) are the plain cycle's.
// GUI thread only.
#pragma once

#include "app/model/cell_grid.h"
#include "app/model/gallery_cell.h"
#include "app/model/picture_kind.h"

#include <unordered_set>
#include <vector>

class breeding_generation {
public:
    explicit breeding_generation(cell_grid& grid) : grid_(grid) {}

    // A click framed `cell`.
    void framed(const gallery_cell& cell) { framed_since_start_.insert(&cell); }

    // N: a generation starts; the parents framed since the last one are kept.
    void start();
    // The generation ends: every cell breeds as outside one again.
    void end() { under_way_ = false; }
    bool under_way() const { return under_way_; }

    bool breeds_now(const gallery_cell& cell) const;
    // The next cell that breeds now, the grid moved on to it; null, the grid
    // unchanged, when no cell breeds now.
    gallery_cell* next_to_breed();
    // `cell`, the one next_to_breed gave, had its child: the grid moves past
    // it.
    void bred(const gallery_cell& cell);
    // The cells that had their child in the generation under way or, after
    // it ended, in the last one.
    const std::unordered_set<const gallery_cell*>& bred_cells() const { return bred_; }
    bool kept_parent(const gallery_cell& cell) const { return kept_parents_.contains(&cell); }
    // The kept parents, in creation order.
    std::vector<const gallery_cell*> kept_parents() const;
    // Keeps `cell` beside the children of the generation under way too (the
    // parents M and O name).
    void keep(const gallery_cell& cell) { kept_parents_.insert(&cell); }

    // Whether a cell keeps its frame as it is given a picture of `kind`.
    static bool keeps_frame(picture_kind kind) { return kind != picture_kind::bred && kind != picture_kind::undone; }

private:
    cell_grid& grid_;
    bool under_way_ = false;
    std::unordered_set<const gallery_cell*> framed_since_start_;
    std::unordered_set<const gallery_cell*> kept_parents_;
    std::unordered_set<const gallery_cell*> bred_;
};
