#include "app/cell_undo.h"

#include "app/application.h"
#include "app/cell_pictures.h"
#include "app/journal_glue.h"

#include <optional>
#include <utility>

void remember_shown_genome(const Boton& cell)
{
    if (!cell.zoom && cell.record)
        app.commands.shown_before[&cell].remember(cell.record->genome);
}

void install_pasted_genome(Boton& cell, std::string genome)
{
    journal_note_pasted(genome);
    order_picture({&cell}, std::move(genome), picture_kind::pasted);
}

bool bring_back_shown_genome(Boton& cell)
{
    if (cell.zoom)
        return false;
    std::optional<std::string> genome = app.commands.shown_before[&cell].take_newest();
    if (!genome)
        return false;
    journal_action("undo", *genome);
    order_picture({&cell}, std::move(*genome), picture_kind::undone);
    return true;
}
