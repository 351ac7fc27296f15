/*
 * Draws a cell in layers: its raster, plain or tinted, then the selection outline, the padlock and
 * the caption, so that the marks lie over the picture.
 */
#include "app/ui/boton.h"

#include "app/ui/cell_input.h"
#include "app/ui/cell_marks.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

Boton::Boton(int x, int y, int w, int h) : AGG_Widget(x, y, w, h) { color(FL_WHITE); }

void Boton::paint_background()
{
    canvas().clear(background(), background(), background());
    rendered = true;
}

// FL_WHITE, set by the constructor, is 255, so the grey is 255 until the colour changes.
std::uint8_t Boton::background() const { return static_cast<std::uint8_t>(color() & 0xff); }

// Three bytes a pixel; the 0 means rows follow one another without padding.
void Boton::blit() { fl_draw_image(canvas().pixels(), x(), y(), w(), h(), 3, 0); }

void Boton::draw()
{
    if (!rendered)
        paint_background();
    if (flash == cell_flash::none)
        blit();
    else
        draw_flashed(canvas(), x(), y(), flash);
    if (selected) {
        fl_color(100, 150, 100);
        fl_rect(x() + 1, y() + 1, w() - 1, h() - 1);
    }
    if (locked)
        draw_lock_marker(x(), y(), w(), h());
    if (!caption.empty())
        draw_caption(caption, x(), y(), w(), h());
}

int Boton::handle(int event) { return input ? input->handle(*this, event) : 0; }
