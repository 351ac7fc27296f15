/*
 * Turns toolkit events on a cell into calls on the gallery. Clicks and keys share one path: event
 * key to input, input to command, command to gallery. Dropped and pasted text both arrive as
 * FL_PASTE, told apart by the cell remembered at the drop's release.
 */
#include "app/ui/cell_input.h"

#include "app/ui/toolkit_input.h"

#include <FL/Fl.H>

#include <cstdlib>
#include <optional>
#include <string_view>

int cell_input::handle(Boton& cell, int event)
{
    if ((event == FL_PUSH || event == FL_SHORTCUT) && keys_.shown())
        keys_.hide();
    // A cell has no genome until start-up has read the genome file.
    if (!cell.record)
        return 0;
    switch (event) {
    case FL_RELEASE:
    case FL_SHORTCUT: {
        // "?" is a shifted key on most keyboards: its text names it.
        const bool question_mark = event == FL_SHORTCUT && Fl::event_text() && std::string_view(Fl::event_text()) == "?";
        std::optional<int> input = question_mark ? '?' : command_input_of(Fl::event_key());
        // "?" goes without modifiers, since the Shift that typed it would otherwise become part of
        // the input.
        if (input && !question_mark)
            *input |= modifiers_of(Fl::event_state());
        const std::optional<command> what = input ? command_for(*input, cell.zoom) : std::nullopt;
        // 0 when no command was performed leaves a shortcut to other handlers, in the end
        // shortcut_filter.
        return what && gallery_.perform(*what, cell) ? 1 : 0;
    }
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_LEAVE:
        return 1;
    case FL_DND_RELEASE:
        dropped_on_ = &cell;
        return 1;
    case FL_PASTE: {
        const char* text = Fl::event_text();
        const std::string_view pasted =
            text ? std::string_view(text, static_cast<std::size_t>(Fl::event_length())) : std::string_view();
        if (dropped_on_ == &cell)
            gallery_.drop(cell, pasted);
        else
            gallery_.paste(cell, pasted);
        // Cleared after either kind of text, so a later V on the same cell is not taken for a
        // drop.
        dropped_on_ = nullptr;
        return 1;
    }
    default:
        return 0;
    }
}

int shortcut_filter(int event) { return event == FL_SHORTCUT ? 1 : 0; }

void on_gallery_close(Fl_Widget*, void* shown_gallery)
{
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        return;
    // Must come before std::exit, which does not return.
    static_cast<gallery*>(shown_gallery)->close();
    std::exit(0);
}
