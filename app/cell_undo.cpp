/*
 * Keeps each gallery cell's replaced genomes in a history looked up by the cell's address: bred
 * and pasted pictures add to it, undo takes from it.
 */
#include "app/cell_undo.h"

#include "app/application.h"

void remember_replaced_genome(const Boton& cell, picture_kind kind)
{
    if ((kind == picture_kind::bred || kind == picture_kind::pasted) && !cell.zoom && cell.record)
        app.commands.shown_before[&cell].remember(cell.record->genome);
}

std::optional<std::string> take_shown_genome(const Boton& cell)
{
    if (cell.zoom)
        return std::nullopt;
    return app.commands.shown_before[&cell].take_newest();
}
