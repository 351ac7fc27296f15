// The gallery's state as the journal keeps it for florama --resume.
//
// A snapshot holds every gallery cell's genome (creation order, the cells a
// smaller window parked after the ones shown, then those set aside) with its
// frame and lock, the replacement order and position, the selection pool in
// order, the pause, the pool capacity, the cycle time and the edits per
// pass, and the undo histories, newest first, as far as resume_undo_budget
// (limits/input_limits.h) allows, shared evenly between the cells. Resuming
// gives each cell its genome back (shown blank until painted, as a genome
// file's are), then the rest.
#include "app/gallery/gallery.h"

#include "limits/input_limits.h"
#include "variation/breed.h"
#include "variation/random_genome.h"

#include <cstdio>
#include <unordered_map>

gallery_snapshot gallery::snapshot()
{
    gallery_snapshot saved_state;
    std::vector<gallery_cell*> all_cells = grid_.in_creation_order();
    all_cells.insert(all_cells.end(), grid_.parked().begin(), grid_.parked().end());
    const std::size_t cells = all_cells.size();
    saved_state.columns = grid_.columns;
    saved_state.rows = grid_.rows;
    saved_state.pool_capacity = pool_.capacity;
    saved_state.cycle_time = cycle_.pace.cycle_time();
    saved_state.edits_per_pass = breeding_.edits;
    saved_state.paused = visit_ ? visit_->was_paused : cycle_.paused();
    saved_state.replacement_position = static_cast<std::uint32_t>(grid_.replacement_position());
    std::unordered_map<const gallery_cell*, std::uint32_t> creation_index;
    for (std::size_t i = 0; i < grid_.size(); ++i)
        creation_index.emplace(&grid_.at(i), static_cast<std::uint32_t>(i));
    for (const gallery_cell* cell : grid_.replacement_order())
        saved_state.replacement_order.push_back(creation_index.at(cell));
    const std::size_t undo_bytes_per_cell = cells ? resume_undo_budget / cells : 0;
    // While an ancestry is shown, its cells are saved as the gallery had them.
    std::unordered_map<const gallery_cell*, const visited_cell*> visited;
    if (visit_)
        for (const visited_cell& kept : visit_->cells)
            visited.emplace(kept.cell, &kept);
    for (std::size_t i = 0; i < cells; ++i) {
        const gallery_cell& cell = *all_cells[i];
        const auto found = visited.find(&cell);
        const visited_cell* kept = found == visited.end() ? nullptr : found->second;
        gallery_snapshot::cell saved;
        if (kept)
            saved.genome = journal_.node(kept->genome);
        else if (cell.record)
            saved.genome = journal_.node(cell.record->genome);
        saved.selected = kept ? kept->selected : cell.selected;
        saved.locked = cell.locked;
        const std::deque<std::string> kept_undo = kept ? std::deque<std::string>(kept->undo.begin(), kept->undo.end())
                                                       : std::deque<std::string>();
        const auto& genomes = kept ? kept_undo : undo_.genomes_of(cell);
        std::size_t bytes = 0;
        auto first = genomes.end();
        while (first != genomes.begin() && bytes + std::prev(first)->size() <= undo_bytes_per_cell) {
            --first;
            bytes += first->size();
        }
        for (auto it = first; it != genomes.end(); ++it)
            saved.undo.push_back(journal_.node(*it));
        saved_state.cells.push_back(std::move(saved));
    }
    saved_state.cells.insert(saved_state.cells.end(), set_aside_.begin(), set_aside_.end());
    if (zoom_ && zoom_->record)
        saved_state.zoom = journal_.node(zoom_->record->genome);
    for (const std::string_view entry : pool_.texts())
        saved_state.pool.push_back(journal_.node(entry));
    return saved_state;
}

std::vector<std::string_view> gallery::live_genomes() const
{
    std::vector<std::string_view> live;
    for (const gallery_cell* cell : grid_.in_creation_order())
        if (cell->record)
            live.push_back(cell->record->genome);
    for (const gallery_cell* cell : grid_.parked())
        if (cell->record)
            live.push_back(cell->record->genome);
    if (zoom_ && zoom_->record)
        live.push_back(zoom_->record->genome);
    const std::vector<std::string_view> pool = pool_.texts();
    live.insert(live.end(), pool.begin(), pool.end());
    for (const std::string* genome : undo_.all_genomes())
        live.push_back(*genome);
    if (visit_)
        for (const visited_cell& kept : visit_->cells) {
            live.push_back(kept.genome);
            live.insert(live.end(), kept.undo.begin(), kept.undo.end());
        }
    for (const gallery_snapshot::cell& kept : set_aside_) {
        live.push_back(kept.genome->text);
        for (const lineage_ptr& before : kept.undo)
            live.push_back(before->text);
    }
    return live;
}

bool gallery::resume(const resume_state& state)
{
    const std::vector<lineage_ptr> nodes = nodes_of(state);
    journal_.adopt(nodes);
    const auto text_of = [&](std::int64_t slot) { return nodes[static_cast<std::size_t>(slot)]->text; };
    const std::size_t cells = grid_.size();
    for (std::size_t i = 0; i < cells; ++i) {
        gallery_cell& cell = grid_.at(i);
        const resume_cell* saved = i < state.cells.size() && state.cells[i].genome >= 0 ? &state.cells[i] : nullptr;
        if (!saved) {
            std::string genome = random_genome();
            journal_.note_random(genome);
            pictures_.order({&cell}, std::move(genome), picture_kind::loaded);
            continue;
        }
        pictures_.order({&cell}, text_of(saved->genome), picture_kind::loaded);
        cell.selected = saved->selected;
        cell.locked = saved->locked;
        std::vector<std::string> history;
        for (const std::int64_t slot : saved->undo)
            history.push_back(text_of(slot));
        undo_.restore(cell, history);
    }
    set_aside_.clear();
    for (std::size_t i = cells; i < state.cells.size(); ++i) {
        if (state.cells[i].genome < 0)
            continue;
        gallery_snapshot::cell kept;
        kept.genome = nodes[static_cast<std::size_t>(state.cells[i].genome)];
        kept.selected = state.cells[i].selected;
        kept.locked = state.cells[i].locked;
        for (const std::int64_t slot : state.cells[i].undo)
            kept.undo.push_back(nodes[static_cast<std::size_t>(slot)]);
        set_aside_.push_back(std::move(kept));
    }
    if (!set_aside_.empty()) {
        const std::string said = std::to_string(set_aside_.size()) + " saved pictures kept aside: this gallery has " +
                                 std::to_string(cells) + " cells";
        std::fprintf(stderr, "florama: %s; a larger gallery resumed later shows them\n", said.c_str());
        report(nullptr, command_outcome::told(said, cell_flash::failed));
    }
    if (state.edits_per_pass >= min_edits_per_pass && state.edits_per_pass <= max_edits_per_pass)
        breeding_.edits = state.edits_per_pass;
    // Each entry shares its node's text.
    std::vector<selection_pool::shared_text> pool;
    for (const std::int64_t slot : state.pool) {
        const lineage_ptr& node = nodes[static_cast<std::size_t>(slot)];
        pool.emplace_back(node, &node->text);
    }
    pool_.replace(std::move(pool));
    pool_.chosen_by_user = true;  // the parents were the user's: the title names them at once
    const bool order_restored = grid_.restore_order(state.replacement_order, state.replacement_position);
    if (state.paused)
        set_paused(true);
    show_title();  // the edits and the pace it may tell
    return order_restored;
}
