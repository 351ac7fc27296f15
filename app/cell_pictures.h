// cell_pictures.h - cells given new pictures without waiting for them.
//
// Every new picture of a gallery cell or of the zoom cell is made on the
// worker threads of picture_workers.h; the GUI thread only orders it and,
// once it is finished, installs it (`install_finished_pictures`, run from
// the toolkit's awake callback). Until then a cell keeps the record and the
// picture it shows, so every command acts on what the user sees:
//   bred    the genome given is the parent: a worker breeds the child
//           (picture_workers.h) with the mutation strength given, so
//           nothing may draw on the random source while
//           breeding_pictures() is true; the cell keeps its record and
//           picture; installing clears its frame, as breeding does;
//   pasted  as bred, but installing keeps the frame;
//   undone  as bred;
//   loaded, zoomed
//           the cell shows the new genome at once on a blank background
//           (an unexpanded record: copy, save, select and zoom use its
//           genome), then its picture.
// Installing applies the undo rule (cell_undo.h) before the new record goes in.
// Pasted, undone and zoomed pictures are painted before the others: someone
// waits for them. A cell's picture is painted by one worker; the zoom's by as
// many threads as there are workers, in bands of rows (paint_record.h).
// A new order for a cell supersedes the one it was waiting for: that one
// is abandoned once no cell waits for it. One order may serve several cells
// of one size (a genome file line that comes round again): they share one
// record and each gets a copy of the picture.
// GUI thread only, but for the workers themselves.
#pragma once

#include "app/boton.h"
#include "app/picture_kind.h"
#include "variation/breed.h"

#include <cstddef>
#include <string>
#include <vector>

// Starts the workers once, for the rest of the process (they are never
// joined, so exit() need not wait for a picture). `on_finished` runs on a
// worker when finished pictures wait to be installed.
void start_cell_pictures(unsigned threads, void (*on_finished)());
// Orders the picture of `genome` for `cells` (not empty, all of one size);
// a bred child's mutation passes make `edits` edits each.
void order_picture(const std::vector<Boton*>& cells, std::string genome, picture_kind kind,
                   int edits = default_edits_per_pass);
// Installs every finished picture whose cells still wait for it.
void install_finished_pictures();
// Gives up every picture of that kind not installed yet; the cells keep
// what they show.
void abandon_pictures(picture_kind kind);
// Gives up the picture of that kind the cell waits for, if any.
void abandon_picture(Boton& cell, picture_kind kind);
// Pictures ordered and not yet installed or abandoned.
std::size_t unfinished_pictures();
// Cells that wait for a picture of that kind.
std::size_t cells_awaiting(picture_kind kind);
// Whether a bred picture's child is still being bred (on a worker).
bool breeding_pictures();
// Waits until the workers are idle, then installs what they finished.
void finish_pictures();
