// cell_commands.h - which mouse button or key asks a cell for what.
//
// Mouse (on release, so a press on one cell and a release on another acts on
// the second): over the zoom cell any button closes the zoom; over a
// gallery cell the left button selects, the right button opens the zoom.
// Keys (FL_SHORTCUT, Fl::event_key() alone, so Ctrl or Shift change nothing):
//   C  copy              V  paste               S  save the genome
//   I  zoom cell: save the picture; gallery cell: as S
//   E  zoom cell: export the picture; gallery cell: nothing
//   P  pause or resume   N  breed a generation (while paused)
//   L  gallery cell: lock or unlock
//   A  the genome's ancestry from the journal
//   U, BackSpace  gallery cell: undo
//   -  weaker mutation   + or =  stronger (keypad - and + too)
//   [  slower            ]  faster
//   Page Down, Page Up  gallery cell, while browsing a file: turn the page
// An FL_PASTE event (the answer to V) pastes its text. What each action does:
// cell_actions.h. A key or button that names no action is not used (0),
// nor is any event on a cell without a genome yet (start-up still reading).
//
// `shortcut_filter` (Fl::add_handler) swallows every shortcut no widget
// used, so Escape closes no window; `on_gallery_close` ends the process with
// status 0 except for the Escape shortcut, dropping an unfinished export.
#pragma once

#include "app/boton.h"

#include <FL/Fl_Widget.H>

// Installed as Boton::command_handler.
int handle_cell_event(Boton& cell, int event);
int shortcut_filter(int event);
void on_gallery_close(Fl_Widget*, void*);
