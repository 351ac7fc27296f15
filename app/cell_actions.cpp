/*
 * Carries out a named action on a cell by passing it to the helper or module that does the work.
 * Actions that give a cell another genome order a picture instead of painting one, so the result
 * is installed later, when a worker has finished. The helpers also write the journal and report to
 * the user. Several of them read the cell's record without a check, so the caller must pass a cell
 * that has one, as handle_cell_event does.
 */
#include "app/cell_actions.h"

#include "app/ancestry_view.h"
#include "app/application.h"
#include "app/breeding_controls.h"
#include "app/cell_locks.h"
#include "app/cell_pictures.h"
#include "app/cell_undo.h"
#include "app/command_feedback.h"
#include "app/cycle_pause.h"
#include "app/gallery_cycle.h"
#include "app/genome_browser.h"
#include "app/image_export.h"
#include "app/journal_glue.h"
#include "app/save_alert.h"
#include "app/zoom_export.h"
#include "genome/codec.h"
#include "genome/genome_file.h"
#include "genome/genome_line.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <cstdio>
#include <optional>

namespace {

// The cell's genome as the line it leaves the program as; what the line
// loses, if anything, goes to standard error after "genome <done_to>".
std::string outgoing_line(const Boton& cell, const std::string& done_to)
{
    genome_line line = line_for_genome(cell.record->genome);
    if (!line.loss.empty())
        std::fprintf(stderr, "florama: genome %s %s\n", done_to.c_str(), line.loss.c_str());
    // The move is needed to avoid a copy: a member of a local object is not moved implicitly on
    // return.
    return std::move(line.text);
}

void copy_from(Boton& cell)
{
    const std::string text = outgoing_line(cell, "copied");
    // The 1 names the clipboard, not the X11 selection buffer. FLTK keeps its own copy of the
    // bytes, so the local string may go away afterwards.
    Fl::copy(text.data(), static_cast<int>(text.size()), 1);
    journal_action("copy", cell.record->genome);
    fl_beep(FL_BEEP_DEFAULT);
    tell(&cell, "copied");
}

void save_genome(Boton& cell)
{
    const std::string& file = app.files.save_file_name;
    std::error_code why;
    std::size_t line_number = 0;
    // The save is journalled only after the append has succeeded; a failure leaves no entry and
    // uses the error code instead of the line number.
    if (append_genome_line(file, outgoing_line(cell, "saved in " + file), &why, &line_number)) {
        tell(&cell, "saved to " + file + ", line " + std::to_string(line_number));
        journal_action("save", cell.record->genome, file);
    } else {
        tell(&cell, "could not save to " + file, cell_flash::failed);
        alert_unwritable(file, why);
    }
}

void open_zoom(Boton& cell)
{
    journal_action("zoom", cell.record->genome);
    Boton& zoom = *app.windows.zoom_cell;
    // This puts the new genome on a blank background at once, so the window does not open on the
    // picture of the previous zoom.
    order_picture({&zoom}, cell.record->genome, picture_kind::zoomed);
    Fl_Window& window = *app.windows.zoom_window;
    window.set_modal();
    // Half the difference in size is added to the gallery's corner: a gallery at x 100, 1000 wide,
    // puts a 600 wide zoom at 100 + 200 = 300. A zoom larger than the gallery gets a negative
    // offset and sticks out evenly.
    window.resize(app.windows.gallery->x() + (app.windows.gallery->w() - window.w()) / 2,
                  app.windows.gallery->y() + (app.windows.gallery->h() - window.h()) / 2, window.w(), window.h());
    window.show();
}

void undo(Boton& cell)
{
    std::optional<std::string> genome = take_shown_genome(cell);
    if (!genome) {
        fl_beep(FL_BEEP_ERROR);
        tell(&cell, "nothing to undo", cell_flash::failed);
        return;
    }
    // Journalled before the order, because the order moves the genome away.
    journal_action("undo", *genome);
    order_picture({&cell}, std::move(*genome), picture_kind::undone);
    tell(&cell, "undone");
}

void breed_generation_or_say_how(Boton& cell)
{
    if (!app.cycle.paused) {
        tell(&cell, "N breeds a generation while paused: press P first", cell_flash::failed);
        return;
    }
    breed_generation();
}

}  // namespace

void perform_cell_action(Boton& cell, cell_action action, std::string_view pasted)
{
    switch (action) {
    case cell_action::select:
        select_cell(cell);
        break;
    case cell_action::open_zoom:
        open_zoom(cell);
        break;
    case cell_action::close_zoom:
        // The window is only hidden, since the same window and zoom cell serve the next open_zoom.
        cell.window()->hide();
        break;
    case cell_action::copy:
        copy_from(cell);
        break;
    case cell_action::request_paste:
        Fl::paste(cell, 1);
        // The beep confirms the request, not a paste: the text comes with a separate FL_PASTE
        // event, which handle_cell_event turns into the paste action.
        fl_beep(FL_BEEP_DEFAULT);
        break;
    case cell_action::paste: {
        std::string genome = decode_genome(pasted);
        // Must precede the order, which takes the string over and leaves nothing reliable to note.
        journal_note_pasted(genome);
        order_picture({&cell}, std::move(genome), picture_kind::pasted);
        tell(&cell, "pasted");
        break;
    }
    case cell_action::save_genome:
        save_genome(cell);
        break;
    case cell_action::save_picture:
        save_image(cell);
        break;
    case cell_action::export_picture:
        export_picture(cell);
        break;
    case cell_action::toggle_pause:
        toggle_pause();
        break;
    case cell_action::breed_generation:
        breed_generation_or_say_how(cell);
        break;
    case cell_action::toggle_lock: {
        // The lock is flipped first, and the returned new state picks the word for both the
        // journal and the title.
        const bool locked = toggle_lock(cell);
        journal_action(locked ? "lock" : "unlock", cell.record->genome);
        tell(&cell, locked ? "locked" : "unlocked");
        break;
    }
    case cell_action::show_ancestry:
        show_ancestry(cell);
        break;
    case cell_action::undo:
        undo(cell);
        break;
    case cell_action::weaker_mutation:
    case cell_action::stronger_mutation:
        // Both keys share this call, and the comparison gives the direction: the weaker action
        // yields false, which halves the edits.
        change_mutation_strength(action == cell_action::stronger_mutation);
        break;
    case cell_action::slower:
    case cell_action::faster:
        change_pace(action == cell_action::slower);
        break;
    case cell_action::next_page:
    case cell_action::previous_page:
        turn_page(action == cell_action::next_page ? 1 : -1);
        break;
    }
}
