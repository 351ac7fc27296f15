/*
 * Draws a cell's overlays straight onto the current window. Badge and caption sizes come from the
 * cell's size by integer division and are clamped at both ends; a cell too small for a mark goes
 * without it. The tint works on a copy of the pixels, so the picture itself stays unchanged.
 */
#include "app/ui/cell_marks.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint8_t lock_red = 30, lock_green = 50, lock_blue = 150;

struct tint {
    std::uint8_t red, green, blue;
};

tint tint_of(cell_flash tone) { return tone == cell_flash::failed ? tint{230, 40, 40} : tint{255, 190, 20}; }

}  // namespace

void draw_flashed(const raster_canvas& picture, int x, int y, cell_flash tone)
{
    const tint toward = tint_of(tone);
    const int w = picture.raster_width();
    const int h = picture.raster_height();
    std::vector<std::uint8_t> tinted(picture.pixels(), picture.pixels() + std::size_t(w) * std::size_t(h) * 3);
    // Averages each channel with the tint: a red of 100 toward amber's 255 becomes (100 + 255) / 2
    // = 177. The sum is taken in int, so it cannot wrap at 255.
    for (std::size_t i = 0; i < tinted.size(); i += 3) {
        tinted[i] = static_cast<std::uint8_t>((tinted[i] + toward.red) / 2);
        tinted[i + 1] = static_cast<std::uint8_t>((tinted[i + 1] + toward.green) / 2);
        tinted[i + 2] = static_cast<std::uint8_t>((tinted[i + 2] + toward.blue) / 2);
    }
    fl_draw_image(tinted.data(), x, y, w, h, 3, 0);
}

void draw_lock_marker(int x, int y, int w, int h)
{
    // A 200-pixel cell gets a side of 28 and a margin of 4. The smallest badge is 14 with a margin
    // of 3, so cells under 20 pixels get none.
    const int side = std::clamp(std::min(w, h) / 7, 14, 32);
    const int margin = std::max(3, side / 6);
    if (side + 2 * margin > std::min(w, h))
        return;  // no room on so small a cell
    const int left = x + w - side - margin;
    const int top = y + margin;
    fl_color(FL_WHITE);
    fl_rectf(left, top, side, side);
    fl_color(lock_red, lock_green, lock_blue);
    fl_rect(left, top, side, side);
    // The body, and the shackle above it.
    const int body_left = left + side / 4;
    const int body_width = side - 2 * (side / 4);
    // With a side of 28 the body runs from 12 to 24 pixels below the badge's top, and the
    // shackle's legs reach it from the arc's middle at 9.
    const int body_top = top + side * 9 / 20;
    fl_rectf(body_left, body_top, body_width, top + side - side / 6 - body_top);
    const int thickness = std::max(2, side / 14);
    const int shackle_left = body_left + 2;
    const int shackle_width = body_width - 4;
    const int shackle_top = top + side / 6;
    fl_line_style(FL_SOLID | FL_CAP_FLAT, thickness);
    fl_arc(shackle_left, shackle_top, shackle_width, shackle_width, 0, 180);
    const int arc_middle = shackle_top + shackle_width / 2;
    fl_line(shackle_left, arc_middle, shackle_left, body_top);
    fl_line(shackle_left + shackle_width, arc_middle, shackle_left + shackle_width, body_top);
    // The line style persists in the toolkit, so later outlines would inherit this thickness
    // without the reset.
    fl_line_style(0);
    // The keyhole.
    fl_color(FL_WHITE);
    const int body_bottom = top + side - side / 6;
    const int body_height = body_bottom - body_top;
    fl_rectf(left + side / 2 - 1, body_top + body_height / 3, 2, std::max(2, body_height / 3));
}

void draw_caption(const std::string& text, int x, int y, int w, int h)
{
    // A 200-pixel cell gets text of size 12 on an 18-pixel band; below 45 pixels of height the
    // caption is left out.
    const int size = std::clamp(h / 16, 9, 13);
    const int band = size + 6;
    if (band * 3 > h)
        return;  // no room on so small a cell
    fl_font(FL_HELVETICA, size);
    std::string shown = text;
    while (shown.size() > 1 && fl_width(shown.c_str()) > w - 8)
        shown.resize(shown.size() - 1);
    fl_color(FL_WHITE);
    fl_rectf(x, y + h - band, w, band);
    fl_color(40, 50, 40);
    fl_draw(shown.c_str(), x + 4, y + h - 4 - fl_descent() + 1);
}
