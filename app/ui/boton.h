// boton.h - the gallery cell: the widget that shows one genome's picture.
//
// A Boton is an AGG_Widget (a widget holding a raster) and a gallery_cell
// (model/gallery_cell.h: the record, frame, lock and raster the gallery's
// logic works with). The raster is a cache: `paint` renders the record's
// picture into it (white background from the low byte of the widget
// colour, then the turtle's strokes) and sets `rendered`; `draw` paints
// only while `rendered` is clear, then copies the raster to the window and,
// for a selected cell, outlines it in green on the window (never in the
// raster); a flashed cell's picture is drawn tinted, and a locked cell
// shows a padlock (cell_marks.h), both on the window only.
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

    // Renders the record's picture into the raster (a blank background when
    // there is no record) and marks the cell rendered. A record whose
    // expansion was freed is expanded again for the while.
    void paint();
    // Copies the raster to the current window at the cell's position.
    void blit();

    raster_canvas& raster() override { return *this; }
    std::uint8_t background() const override;
    void show_changes() override { redraw(); }

protected:
    void draw() override;
    int handle(int event) override;
};
