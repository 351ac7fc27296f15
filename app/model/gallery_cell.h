// gallery_cell.h - one picture cell, as the gallery's logic sees it.
//
// A cell shows one genome's picture: `record` (shared only by cells that
// show one genome file line; not changed once installed but for painting,
// on the GUI thread), the marks the user put on it (`selected`, the green
// frame; `locked`, the padlock) and its raster, the picture's pixels, which
// the toolkit's widget (ui/boton.h) copies to the window. `zoom` marks the
// zoom window's cell. `rendered` is clear while the raster does not hold the
// record's picture yet; the widget paints it then.
// The logic never draws: it installs a picture painted elsewhere, or a
// blank, and asks the cell to be shown again (`show_changes`). Nothing here
// needs the toolkit, so the logic's tests use cells of their own.
#pragma once

#include "lsystem/genome_record.h"
#include "raster/raster_canvas.h"

#include <cstdint>
#include <memory>
#include <string>

class gallery_cell {
public:
    virtual ~gallery_cell() = default;

    std::shared_ptr<genome_record> record;
    bool selected = false;
    bool zoom = false;
    bool rendered = false;
    bool locked = false;
    // A line drawn over the picture on the window (never into the raster):
    // an ancestor's generation and origin while an ancestry is shown.
    std::string caption;

    // Installs `new_record` (not null) with `picture`, painted at the
    // raster's size, and asks to be shown again.
    void install_picture(std::shared_ptr<genome_record> new_record, const raster_canvas& picture);
    // Installs `new_record` (not null) over a blank background, and asks to
    // be shown again.
    void install_blank(std::shared_ptr<genome_record> new_record);

    // The cell's pixels, width x height of the cell.
    virtual raster_canvas& raster() = 0;
    // The grey of the background pictures are painted on.
    virtual std::uint8_t background() const = 0;
    // Asks for the cell to be drawn again (frame, lock or picture changed).
    virtual void show_changes() = 0;
};
