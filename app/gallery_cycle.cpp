#include "app/gallery_cycle.h"

#include "app/application.h"
#include "app/cell_pictures.h"
#include "app/cycle_pause.h"
#include "app/journal_glue.h"
#include "app/selection_pool.h"
#include "variation/breed.h"
#include "variation/rnd2.h"

#include <FL/Fl.H>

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
    if (park_if_paused())
        return;
    if (unfinished_pictures() >= step_backlog_limit() || breeding_pictures()) {
        app.cycle.step_waiting = true;
        return;
    }
    const auto cell_count = static_cast<std::int32_t>(app.windows.cells.size());
    if (app.breeding.pool.empty())
        app.breeding.pool.push_back(app.windows.cells[random_below(cell_count)]->record->genome);

    Boton* target = app.windows.cells[app.cycle.replacement_position];
    // A copy: clicks during breeding may push this entry out of the pool.
    std::string parent = app.breeding.pool[random_below(static_cast<std::int32_t>(app.breeding.pool.size()))];
    journal_note_breeding(*target, parent, edits_per_pass);
    order_picture({target}, std::move(parent), picture_kind::bred);

    if (++app.cycle.replacement_position >= app.windows.cells.size()) {
        app.cycle.replacement_position = 0;
        shuffle(app.windows.cells);
    }
    Fl::add_timeout(app.cycle.cell_interval, replace_next_cell);
}

void on_pictures_finished(void*)
{
    install_finished_pictures();
    if (app.cycle.step_waiting && unfinished_pictures() < step_backlog_limit() && !breeding_pictures()) {
        app.cycle.step_waiting = false;
        Fl::add_timeout(0.0, replace_next_cell);
    }
}
