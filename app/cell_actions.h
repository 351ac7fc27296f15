// cell_actions.h - every command a cell carries out, in one place.
//
// The mouse and the keys (cell_commands.h) name an action; perform_cell_action
// carries it out on the cell it came from, so whatever must see every
// command (a record of them, say) hooks in here. Each action that changes
// or saves something says so in the title and flashes the cell
// (command_feedback.h).
//   select            a left click on a gallery cell (gallery_cycle.h)
//   open_zoom         a right click on a gallery cell: a fresh copy of its
//                     genome in the modal zoom window, centred over the
//                     gallery, blank at once, its picture when painted
//   close_zoom        any click on the zoom cell
//   copy              C: the genome's line (genome_line.h) to the
//                     clipboard, a beep
//   request_paste     V: asks for the clipboard, a beep; the text comes
//                     back as `paste`
//   paste             the clipboard's whole text (any bytes, NULs
//                     included), decoded when it begins with "@", ordered
//                     as the cell's picture; the frame and the lock stay
//   save_genome       S (and I on a gallery cell): the genome's line
//                     appended to app.files.save_file_name; a failure shows
//                     the alert of save_alert.h
//   save_picture      I on the zoom cell (image_export.h)
//   export_picture    E on the zoom cell (zoom_export.h)
//   toggle_pause      P (cycle_pause.h)
//   breed_generation  N (gallery_cycle.h)
//   toggle_lock       L on a gallery cell (cell_locks.h)
//   show_ancestry     A: the genome's ancestry from the journal
//                     (ancestry_view.h)
//   undo              U, BackSpace on a gallery cell: what it showed
//                     before (cell_undo.h); an error beep when nothing is left
//   weaker_mutation, stronger_mutation, slower, faster
//                     -, + or =, [, ] (breeding_controls.h)
//   next_page, previous_page
//                     Page Down, Page Up while browsing (genome_browser.h)
// A line that loses part of its genome says so on standard error.
#pragma once

#include "app/boton.h"

#include <string_view>

enum class cell_action {
    select,
    open_zoom,
    close_zoom,
    copy,
    request_paste,
    paste,
    save_genome,
    save_picture,
    export_picture,
    toggle_pause,
    breed_generation,
    toggle_lock,
    show_ancestry,
    undo,
    weaker_mutation,
    stronger_mutation,
    slower,
    faster,
    next_page,
    previous_page,
};

// Carries out `action` on `cell`; `pasted` is the text of a paste.
void perform_cell_action(Boton& cell, cell_action action, std::string_view pasted = {});
