/*
 * Keeps a cell's raster apart from its look on the window: painting or installing fills the raster
 * and sets the rendered flag, while draw copies it out and lays tint, frame and padlock over the
 * copy. Those marks can therefore change with a redraw alone, without painting the picture again.
 */
#include "app/boton.h"

#include "raster/paint_record.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

Boton::Boton(int x, int y, int w, int h) : AGG_Widget(x, y, w, h) { color(FL_WHITE); }

void Boton::install_picture(std::shared_ptr<genome_record> new_record, const raster_canvas& picture)
{
    record = std::move(new_record);
    // Copies width times height times 3 bytes, so the picture must have the cell's own size: a 100
    // by 80 cell takes 24000 bytes.
    std::copy_n(picture.pixels(), static_cast<std::size_t>(w()) * static_cast<std::size_t>(h()) * 3, pixels());
    rendered = true;
    redraw();
}

void Boton::install_blank(std::shared_ptr<genome_record> new_record)
{
    record = std::move(new_record);
    clear(background(), background(), background());
    rendered = true;
    redraw();
}

void Boton::paint()
{
    if (record)
        paint_record(*record, *this, background());
    else
        clear(background(), background(), background());
    rendered = true;
}

std::uint8_t Boton::background() const { return static_cast<std::uint8_t>(color() & 0xff); }

void Boton::blit() { fl_draw_image(pixels(), x(), y(), w(), h(), 3, 0); }

void Boton::draw()
{
    if (!rendered)
        paint();
    if (flash == cell_flash::none)
        blit();
    else
        draw_flashed(*this, x(), y(), flash);
    if (selected) {
        fl_color(100, 150, 100);
        fl_rect(x() + 1, y() + 1, w() - 1, h() - 1);
    }
    if (locked)
        draw_lock_marker(x(), y(), w(), h());
}

int Boton::handle(int event) { return command_handler ? command_handler(*this, event) : 0; }
