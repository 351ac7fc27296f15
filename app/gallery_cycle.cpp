#include "app/gallery_cycle.h"

#include "app/application.h"
#include "app/cell_pictures.h"
#include "app/cycle_pause.h"
#include "app/selection_pool.h"
#include "variation/rnd2.h"

#include <FL/Fl.H>

void select_cell(Boton& cell)
{
    if (app.busy || cell.selected)
        return;
    add_to_pool(cell.record->genome);
    cell.selected = true;
    cell.redraw();
}

std::size_t step_backlog_limit() { return 2 * std::size_t{app.picture_threads}; }

void replace_next_cell(void*)
{
    if (park_if_paused())
        return;
    if (unfinished_pictures() >= step_backlog_limit() || breeding_pictures()) {
        app.step_waiting = true;
        return;
    }
    const auto cell_count = static_cast<std::int32_t>(app.cells.size());
    if (app.pool.empty())
        app.pool.push_back(app.cells[random_below(cell_count)]->record->genome);

    Boton* target = app.cells[app.replacement_position];
    // A copy: clicks during breeding may push this entry out of the pool.
    std::string parent = app.pool[random_below(static_cast<std::int32_t>(app.pool.size()))];
    order_picture({target}, std::move(parent), picture_kind::bred);

    if (++app.replacement_position >= app.cells.size()) {
        app.replacement_position = 0;
        shuffle(app.cells);
    }
    Fl::add_timeout(app.cell_interval, replace_next_cell);
}

void on_pictures_finished(void*)
{
    install_finished_pictures();
    if (app.step_waiting && unfinished_pictures() < step_backlog_limit() && !breeding_pictures()) {
        app.step_waiting = false;
        Fl::add_timeout(0.0, replace_next_cell);
    }
}
