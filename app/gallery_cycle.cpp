/*
 * Drives the breeding as a chain of timer steps on the GUI thread. Each replace_next_cell either
 * orders one child and arms the next step, or ends the chain and leaves a flag telling why:
 * step_waiting when the workers are behind, parked when there is nothing to breed.
 * on_pictures_finished and breed_generation read those flags to take the chain up again, taking
 * care that no second step is armed beside the first.
 */
#include "app/gallery_cycle.h"

#include "app/application.h"
#include "app/cell_pictures.h"
#include "app/cycle_pause.h"
#include "app/journal_glue.h"
#include "app/selection_pool.h"
#include "variation/rnd2.h"

#include <FL/Fl.H>

#include <algorithm>

namespace {

bool breeds_now(const Boton* cell, bool on_demand)
{
    return !cell->locked && !(on_demand && app.cycle.bred_this_generation.contains(cell));
}

void advance()
{
    // With 20 cells, moving on from position 19 wraps to 0 and reshuffles.
    if (++app.cycle.replacement_position >= app.windows.cells.size()) {
        app.cycle.replacement_position = 0;
        shuffle(app.windows.cells);
    }
}

// Starts the generation queued, once the last one is all shown.
void start_queued_generation()
{
    if (app.cycle.paused && app.cycle.generation_queued && !app.cycle.generation_running &&
        cells_awaiting(picture_kind::bred) == 0) {
        // Cleared before the call, because breed_generation may set it again.
        app.cycle.generation_queued = false;
        breed_generation();
    }
}

}  // namespace

void select_cell(Boton& cell)
{
    if (app.cycle.busy || cell.selected)
        return;
    add_to_pool(cell.record->genome);
    journal_action("click", cell.record->genome);
    cell.selected = true;
    cell.redraw();
}

std::size_t step_backlog_limit() { return 2 * std::size_t{app.cycle.picture_threads}; }

void replace_next_cell(void*)
{
    const bool on_demand = app.cycle.paused && app.cycle.generation_running;
    if (!on_demand && park_if_paused())
        return;
    // Returns without arming a timer; on_pictures_finished arms the step once both conditions have
    // passed.
    if (unfinished_pictures() >= step_backlog_limit() || breeding_pictures()) {
        app.cycle.step_waiting = true;
        return;
    }
    std::vector<Boton*>& cells = app.windows.cells;
    // Must come before the search below, which would never end if no cell could breed.
    if (std::none_of(cells.begin(), cells.end(), [&](const Boton* cell) { return breeds_now(cell, on_demand); })) {
        // Nothing to breed: the generation is done, or every cell is locked.
        app.cycle.parked = true;
        if (on_demand) {
            app.cycle.generation_running = false;
            start_queued_generation();
        }
        return;
    }
    // Wrapping reshuffles the cells in mid-search, but the new pass still meets each of them, so a
    // cell that breeds is found.
    while (!breeds_now(cells[app.cycle.replacement_position], on_demand))
        advance();
    const auto cell_count = static_cast<std::int32_t>(cells.size());
    if (app.breeding.pool.empty())
        app.breeding.pool.push_back(cells[random_below(cell_count)]->record->genome);

    Boton* target = cells[app.cycle.replacement_position];
    // A copy: clicks during breeding may push this entry out of the pool.
    std::string parent = app.breeding.pool[random_below(static_cast<std::int32_t>(app.breeding.pool.size()))];
    // Noted before the order, which moves the parent's text away.
    journal_note_breeding(*target, parent, app.breeding.edits);
    order_picture({target}, std::move(parent), picture_kind::bred, app.breeding.edits);
    if (on_demand)
        app.cycle.bred_this_generation.insert(target);
    advance();
    // Zero on demand, so a generation runs without the pace of the cycle.
    Fl::add_timeout(on_demand ? 0.0 : app.cycle.cell_interval, replace_next_cell);
}

void breed_generation()
{
    if (!app.cycle.paused || app.cycle.busy)
        return;
    // Further requests set the same flag, so several presses still queue a single generation.
    if (app.cycle.generation_running || cells_awaiting(picture_kind::bred) > 0) {
        app.cycle.generation_queued = true;
        return;
    }
    app.cycle.generation_running = true;
    app.cycle.bred_this_generation.clear();
    app.cycle.parked = false;
    // A waiting step has no timer, and on_pictures_finished will run it; arming one here as well
    // would start a second chain.
    if (!app.cycle.step_waiting) {
        // At once, not after the step armed before the pause.
        Fl::remove_timeout(replace_next_cell);
        Fl::add_timeout(0.0, replace_next_cell);
    }
}

void on_pictures_finished(void*)
{
    install_finished_pictures();
    if (app.cycle.step_waiting && unfinished_pictures() < step_backlog_limit() && !breeding_pictures()) {
        app.cycle.step_waiting = false;
        Fl::add_timeout(0.0, replace_next_cell);
    }
    // Installing pictures may have shown the last bred one, which is what a queued generation
    // waits for.
    start_queued_generation();
}
