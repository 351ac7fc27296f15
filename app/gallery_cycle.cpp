#include "app/gallery_cycle.h"

#include "app/application.h"
#include "app/cell_undo.h"
#include "app/cycle_pause.h"
#include "app/selection_pool.h"
#include "variation/breed.h"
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

void replace_next_cell(void*)
{
    if (park_if_paused())
        return;
    const auto cell_count = static_cast<std::int32_t>(app.cells.size());
    if (app.pool.empty())
        app.pool.push_back(app.cells[random_below(cell_count)]->record->genome);

    Boton* target = app.cells[app.replacement_position];
    // A copy: clicks during breeding may push this entry out of the pool.
    const std::string parent = app.pool[random_below(static_cast<std::int32_t>(app.pool.size()))];
    std::unique_ptr<genome_record> child = breed(target, parent, parent);
    if (park_if_paused())  // P came while breeding: the child is dropped
        return;
    remember_shown_genome(*target);
    target->selected = false;
    target->install(std::move(child));

    if (++app.replacement_position >= app.cells.size()) {
        app.replacement_position = 0;
        shuffle(app.cells);
    }
    Fl::add_timeout(app.cell_interval, replace_next_cell);
}
