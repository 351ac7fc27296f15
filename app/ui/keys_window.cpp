/*
 * Shows the command table's help groups as two columns of text and hides on a key or click. The
 * height is worked out when the window is made, but the widths only in show_over, because
 * measuring text needs the display. show_over leaves the keys' width in label_column_, where draw
 * finds the start of the help column, so it has to run before the window is drawn.
 */
#include "app/ui/keys_window.h"

#include "app/commands/command_table.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace {

constexpr int margin = 16;
constexpr int line_height = 18;
constexpr int label_width = 150;
constexpr int text_width = 560;
constexpr Fl_Fontsize text_size = 13;

// Each group takes its lines plus a title and a blank line. Groups of 5 and 3 lines give 1 + 7 + 5
// = 13 lines, so 32 + 13 * 18 = 266. The steps of y in draw must match this count, or the closing
// hint moves out of place.
int height_for_groups()
{
    int lines = 1;  // the closing hint
    for (const key_help_group& group : key_help_groups())
        lines += static_cast<int>(group.lines.size()) + 2;
    return 2 * margin + lines * line_height;
}

}  // namespace

keys_window::keys_window()
    : Fl_Double_Window(2 * margin + label_width + text_width, height_for_groups(), "Florama - Keys")
{
    color(fl_rgb_color(250, 250, 244));
    box(FL_BORDER_BOX);
    end();
}

void keys_window::show_over(const Fl_Window& over)
{
    // As wide as its longest keys and help need: the display is open now.
    int keys_width = label_width, help_width = text_width;
    for (const key_help_group& group : key_help_groups())
        for (const auto& [keys, help] : group.lines) {
            // fl_width measures in the current font, so each column is measured in the font draw
            // uses for it.
            fl_font(FL_COURIER_BOLD, text_size);
            keys_width = std::max(keys_width, static_cast<int>(fl_width(std::string(keys).c_str())) + margin);
            fl_font(FL_HELVETICA, text_size);
            help_width = std::max(help_width, static_cast<int>(fl_width(std::string(help).c_str())));
        }
    label_column_ = keys_width;
    size(2 * margin + keys_width + help_width, h());
    // When `over` is the smaller window the offset is 0, so this window starts at its corner
    // rather than left of it or above.
    position(over.x() + std::max(0, (over.w() - w()) / 2), over.y() + std::max(0, (over.h() - h()) / 2));
    show();
}

void keys_window::draw()
{
    Fl_Double_Window::draw();
    // y is the baseline of the text, 4 above the bottom of its line.
    int y = margin + line_height - 4;
    for (const key_help_group& group : key_help_groups()) {
        fl_font(FL_HELVETICA_BOLD, text_size + 1);
        fl_color(40, 70, 40);
        fl_draw(std::string(group.title).c_str(), margin, y);
        y += line_height;
        for (const auto& [keys, help] : group.lines) {
            fl_font(FL_COURIER_BOLD, text_size);
            fl_color(FL_BLACK);
            fl_draw(std::string(keys).c_str(), margin, y);
            fl_font(FL_HELVETICA, text_size);
            fl_draw(std::string(help).c_str(), margin + label_column_, y);
            y += line_height;
        }
        y += line_height;
    }
    fl_font(FL_HELVETICA_ITALIC, text_size);
    fl_color(FL_DARK3);
    fl_draw("Any key or click closes this window.", margin, y);
}

int keys_window::handle(int event)
{
    switch (event) {
    case FL_KEYDOWN:
    case FL_SHORTCUT:
    case FL_PUSH:
        hide();
        return 1;
    default:
        return Fl_Double_Window::handle(event);
    }
}
