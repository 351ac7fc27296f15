/*
 * Turns the live gallery into a snapshot for the journal, and a saved state back into a gallery.
 * Genome texts become journal nodes on the way out; on the way in, a slot is a position in the
 * list from nodes_of, where the text is looked up. Both ways number the cells by their place among
 * the gallery's children. Resuming adopts the nodes first, then restores cells, edits, pool and
 * order, and last the pause and the title. It does not set the pool capacity or the cycle time.
 */
#include "app/resume_state.h"

#include "app/application.h"
#include "app/cell_pictures.h"
#include "app/cycle_pause.h"
#include "app/gallery_title.h"
#include "app/journal_glue.h"
#include "app/selection_pool.h"
#include "variation/breed.h"
#include "variation/random_genome.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The gallery's cells in creation order (app.windows.cells is in replacement order).
Boton& cell_at(std::size_t i) { return static_cast<Boton&>(*app.windows.gallery->child(static_cast<int>(i))); }

std::size_t cell_count() { return static_cast<std::size_t>(app.windows.gallery->children()); }

}  // namespace

gallery_snapshot snapshot_gallery()
{
    gallery_snapshot snapshot;
    const std::size_t cells = cell_count();
    snapshot.columns = app.windows.columns;
    snapshot.rows = app.windows.rows;
    snapshot.pool_capacity = app.breeding.pool_capacity;
    // The whole cycle is rebuilt from the pace of one cell: 0.00625 over 32 cells gives 0.2.
    snapshot.cycle_time = app.cycle.cell_interval * static_cast<double>(cells);
    snapshot.edits_per_pass = app.breeding.edits;
    snapshot.paused = app.cycle.paused;
    snapshot.replacement_position = app.cycle.replacement_position;
    // Lets the replacement order be stored as child numbers, since cell addresses mean nothing in
    // a later session.
    std::unordered_map<const Boton*, std::uint32_t> creation_index;
    for (std::size_t i = 0; i < cells; ++i)
        creation_index.emplace(&cell_at(i), static_cast<std::uint32_t>(i));
    // at() throws for a cell that is not a child of the gallery, so both lists must name the same
    // cells.
    for (const Boton* cell : app.windows.cells)
        snapshot.replacement_order.push_back(creation_index.at(cell));
    // With 32 cells each gets 131072 bytes; the test avoids dividing by zero in an empty gallery.
    const std::size_t undo_bytes_per_cell = cells ? resume_undo_budget / cells : 0;
    for (std::size_t i = 0; i < cells; ++i) {
        const Boton& cell = cell_at(i);
        gallery_snapshot::cell saved;
        if (cell.record)
            saved.genome = journal_node(cell.record->genome);
        saved.selected = cell.selected;
        saved.locked = cell.locked;
        if (const auto history = app.commands.shown_before.find(&cell); history != app.commands.shown_before.end()) {
            const auto& genomes = history->second.genomes();
            std::size_t bytes = 0;
            auto first = genomes.end();
            // Walks back from the newest genome and stops at the first that would pass the share,
            // so what is kept has no gaps. With a share of 100 and sizes 50, 60, 30, oldest first,
            // the last two are kept.
            while (first != genomes.begin() && bytes + std::prev(first)->size() <= undo_bytes_per_cell) {
                --first;
                bytes += first->size();
            }
            // Saved oldest first, the order in which resume_gallery remembers them again.
            for (auto it = first; it != genomes.end(); ++it)
                saved.undo.push_back(journal_node(*it));
        }
        snapshot.cells.push_back(std::move(saved));
    }
    if (app.windows.zoom_cell && app.windows.zoom_cell->record)
        snapshot.zoom = journal_node(app.windows.zoom_cell->record->genome);
    for (const std::string& entry : app.breeding.pool)
        snapshot.pool.push_back(journal_node(entry));
    return snapshot;
}

std::vector<lineage_ptr> live_lineage()
{
    std::vector<lineage_ptr> live;
    for (std::size_t i = 0; i < cell_count(); ++i) {
        const Boton& cell = cell_at(i);
        if (cell.record)
            live.push_back(journal_node(cell.record->genome));
    }
    if (app.windows.zoom_cell && app.windows.zoom_cell->record)
        live.push_back(journal_node(app.windows.zoom_cell->record->genome));
    for (const std::string& entry : app.breeding.pool)
        live.push_back(journal_node(entry));
    // No byte budget here, so genomes too old for the snapshot are listed too.
    for (const auto& [cell, history] : app.commands.shown_before)
        for (const std::string& genome : history.genomes())
            live.push_back(journal_node(genome));
    return live;
}

bool resume_gallery(const resume_state& state)
{
    const std::vector<lineage_ptr> nodes = nodes_of(state);
    journal_adopt(nodes);
    const auto text_of = [&](std::int64_t slot) { return nodes[static_cast<std::size_t>(slot)]->text; };
    const std::size_t cells = cell_count();
    app.cycle.busy = true;
    for (std::size_t i = 0; i < cells; ++i) {
        Boton& cell = cell_at(i);
        // A negative genome slot counts as no saved genome, just like a cell past the end of the
        // saved list.
        const resume_cell* saved = i < state.cells.size() && state.cells[i].genome >= 0 ? &state.cells[i] : nullptr;
        if (!saved) {
            std::string genome = random_genome();
            // Noted before the text is moved into the order below.
            journal_note_random(genome);
            order_picture({&cell}, std::move(genome), picture_kind::loaded);
            continue;
        }
        order_picture({&cell}, text_of(saved->genome), picture_kind::loaded);
        cell.selected = saved->selected;
        cell.locked = saved->locked;
        genome_history& history = app.commands.shown_before[&cell];
        // Cleared after the picture is ordered, so the history ends up holding the saved genomes
        // alone.
        history.forget();
        for (const std::int64_t slot : saved->undo)
            history.remember(text_of(slot));
    }
    if (state.edits_per_pass >= min_edits_per_pass && state.edits_per_pass <= max_edits_per_pass)
        app.breeding.edits = state.edits_per_pass;
    app.breeding.pool.clear();
    for (const std::int64_t slot : state.pool)
        app.breeding.pool.push_back(text_of(slot));
    std::vector<Boton*> order;
    std::vector<bool> placed(cells, false);
    for (const std::uint32_t i : state.replacement_order)
        if (i < cells && !placed[i]) {
            // Skips numbers out of range and repeats, so a cell enters the order at most once.
            placed[i] = true;
            order.push_back(&cell_at(i));
        }
    // Both sizes must match: with 4 cells, {2,0,0,1} places just 3, and {2,0,2,1,3} places 4 but
    // has 5 entries, so both are refused and the current order stays.
    const bool order_restored = order.size() == cells && state.replacement_order.size() == cells;
    if (order_restored) {
        app.windows.cells = std::move(order);
        app.cycle.replacement_position = state.replacement_position < cells ? state.replacement_position : 0;
    }
    app.cycle.busy = false;
    if (state.paused)
        set_paused(true);
    show_gallery_title();  // the edits and the pace it may tell
    return order_restored;
}
