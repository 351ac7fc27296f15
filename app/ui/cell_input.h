// cell_input.h - a cell's mouse, key and paste events, turned into the
// gallery's commands.
//
// Mouse buttons act on release, so a press on one cell and a release on
// another acts on the second; keys come as FL_SHORTCUT, read with
// Fl::event_key() alone, so Ctrl or Shift change nothing. The toolkit's
// codes become the commands' inputs (toolkit_input.h); which input names
// which command is the command table's (command_table.h); an FL_PASTE event
// (the answer to V) pastes its text. A cell accepts what is dragged over
// it; the text of a drop comes as the FL_PASTE after FL_DND_RELEASE and goes
// to gallery::drop. No event is used on a cell without a genome yet
// (start-up still reading).
//
// `shortcut_filter` (Fl::add_handler) swallows every shortcut no widget
// used, so Escape closes no window; `on_gallery_close` (the gallery
// window's callback, the gallery as its data) ends the process with status 0
// except for the Escape shortcut, saving the state for --resume and
// dropping an unfinished export.
#pragma once

#include "app/gallery/gallery.h"
#include "app/ui/boton.h"
#include "app/ui/keys_window.h"

#include <FL/Fl_Widget.H>

class cell_input {
public:
    cell_input(gallery& shown, keys_window& keys) : gallery_(shown), keys_(keys) {}
    int handle(Boton& cell, int event);

private:
    gallery& gallery_;
    keys_window& keys_;  // closed by any key or click on a cell
    Boton* dropped_on_ = nullptr;  // the cell a drop was released on, until its text comes
};

// Fl::add_handler takes a plain function and no data: the filter needs none.
int shortcut_filter(int event);
void on_gallery_close(Fl_Widget* window, void* shown_gallery);
