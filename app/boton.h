// boton.h - an image cell: a canvas widget that shows one genome's picture.
//
// The raster is a cache: `paint` renders the record's picture into it (white
// background from the low byte of the widget colour, then the turtle's
// strokes) and sets `rendered`; `draw` paints only while `rendered` is clear,
// then copies the raster to the window and, for a selected cell, outlines it
// in green on the window (never in the raster); a flashed cell's picture is
// drawn tinted, and a locked cell shows a padlock (cell_marks.h), both on
// the window only.
// `install_picture` and `install_blank` give it a record with a picture
// painted elsewhere (its expanded text already freed), or none yet, and
// paint nothing.
// Mouse, key and paste events go to `command_handler`, which the application
// installs; without one the cell ignores every event.
#pragma once

#include "app/agg_widget.h"
#include "app/cell_marks.h"
#include "lsystem/genome_record.h"

#include <cstdint>
#include <memory>

class Boton : public AGG_Widget {
public:
    Boton(int x, int y, int w, int h);

    // Shared only by cells that show one genome file line: a record is not
    // changed once installed but for Boton::paint, on the GUI thread.
    std::shared_ptr<genome_record> record;
    bool selected = false;
    bool zoom = false;
    bool rendered = false;
    bool locked = false;                  // cell_locks.h
    cell_flash flash = cell_flash::none;  // command_feedback.h

    // Installs `new_record` (not null) with `picture`, its picture painted
    // at the cell's size, and asks for a redraw.
    void install_picture(std::shared_ptr<genome_record> new_record, const raster_canvas& picture);
    // Installs `new_record` (not null) over a blank background, and asks
    // for a redraw.
    void install_blank(std::shared_ptr<genome_record> new_record);
    // Renders the record's picture into the raster (a blank background when
    // there is no record) and marks the cell rendered. A record whose
    // expansion was freed is expanded again for the while.
    void paint();
    // The grey of the background: the low byte of the widget colour.
    std::uint8_t background() const;
    // Copies the raster to the current window at the cell's position.
    void blit();

    static inline int (*command_handler)(Boton& cell, int event) = nullptr;

protected:
    void draw() override;
    int handle(int event) override;
};
