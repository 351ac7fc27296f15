// cell_undo.h - the undo rule: what a gallery cell remembers of the genomes
// it showed, and what undo (keys U and BackSpace) takes back.
//
// As a bred or a pasted picture goes into a gallery cell, the genome the
// cell showed just before is remembered (app.commands.shown_before,
// genome_history.h); an undone, loaded or zoomed picture remembers nothing,
// and the zoom cell remembers nothing. Undo takes the newest remembered
// genome, which the caller orders as an undone picture (cell_pictures.h);
// each undo goes one further back, also while the one before is still
// being painted.
#pragma once

#include "app/boton.h"
#include "app/picture_kind.h"

#include <optional>
#include <string>

// Call right before a new picture of that kind replaces the cell's.
void remember_replaced_genome(const Boton& cell, picture_kind kind);
// The newest genome the cell remembers, taken out of its history; nothing
// when there is none.
std::optional<std::string> take_shown_genome(const Boton& cell);
