// boton.h - the gallery cell: the widget that shows one genome's picture.
//
// A Boton is an AGG_Widget (a widget showing a raster) and a gallery_cell
// (model/gallery_cell.h: the record, frame, lock and raster the gallery's
// logic works with). Its pictures are painted elsewhere and installed
// (gallery_cell.h), on the background grey from the low byte of the widget
// colour; `draw` fills a cell that has none yet with that grey, then copies
// the raster to the window and, for a selected cell, outlines it in green
// on the window (never in the raster); a flashed cell's picture is drawn tinted, and a locked cell
// shows a padlock (cell_marks.h), both on the window only. A cell resized
// has no picture until one is installed at its new size (`rendered` clear).
// Mouse, key and paste events go to the cell's `input` (cell_input.h);
// without one the cell ignores every event.
#pragma once

#include "app/commands/command_outcome.h"
#include "app/model/gallery_cell.h"
#include "app/ui/agg_widget.h"

#include <cstdint>

class cell_input;

class Boton : public AGG_Widget, public gallery_cell {
public:
    Boton(int x, int y, int w, int h);

    cell_flash flash = cell_flash::none;
    cell_input* input = nullptr;

    // Fills the raster with the background and marks the cell rendered:
    // what a cell shows before its first picture is installed.
    void paint_background();
    // Copies the raster to the current window at the cell's position.
    void blit();

    raster_canvas& raster() override { return canvas(); }
    std::uint8_t background() const override;
    void show_changes() override { redraw(); }

protected:
    void draw() override;
    int handle(int event) override;
    void raster_resized() override { rendered = false; }
};
