// cell_commands.h - what a cell does with the mouse and the keyboard.
//
// Mouse (on release, so a press on one cell and a release on another acts on
// the second): over the zoom cell any button hides the zoom window; over a
// gallery cell the left button selects, the right button opens the zoom.
// Keys (FL_SHORTCUT, Fl::event_key() alone, so Ctrl or Shift change nothing):
//   C  copy the genome's line (genome_line.h) to the clipboard, beep
//   V  paste from the clipboard into this cell, beep
//   S  append the genome's line to app.files.save_file_name ("datafile")
//   I  on the zoom cell: save the picture (image_export.h); elsewhere as S
//   E  on the zoom cell: export the picture (zoom_export.h); elsewhere nothing
//   P  pause or resume the replacement cycle (cycle_pause.h), on any cell
//   A  the genome's ancestry from the journal, browsed (ancestry_view.h)
//   U, BackSpace  on a gallery cell: bring back what it showed before its
//      last replacement or paste (cell_undo.h); a beep when nothing is left
//   Page Down, Page Up  while browsing a file: the next or previous page
//      (genome_browser.h)
// A line that loses part of its genome says so on standard error.
// A paste orders the picture of the event's whole text (Fl::event_length()
// bytes, NULs included), decoded when it begins with "@"; the cell keeps
// its frame, and its picture until the new one is painted (cell_pictures.h).
// A failed S shows the alert of save_alert.h. A cell without a genome yet
// (start-up still reading) answers nothing.
//
// `shortcut_filter` (Fl::add_handler) swallows every shortcut no widget
// used, so Escape closes no window; `on_gallery_close` ends the process with
// status 0 except for the Escape shortcut, dropping an unfinished export.
#pragma once

#include "app/boton.h"

#include <FL/Fl_Widget.H>

// Installed as Boton::command_handler.
int handle_cell_event(Boton& cell, int event);
// Shows a fresh copy of the cell's genome in the modal zoom window, centred
// over the gallery: blank at once, its picture when painted.
void open_zoom(Boton& cell);
int shortcut_filter(int event);
void on_gallery_close(Fl_Widget*, void*);
