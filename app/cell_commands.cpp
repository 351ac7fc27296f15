/*
 * Turns toolkit events on a cell into cell actions: a release or a shortcut is looked up according
 * to the kind of cell, and the action found is performed. The return value tells FLTK whether the
 * event was used, so an unused shortcut can go on to other widgets and finally to shortcut_filter.
 * The orderly way out of the process, when the gallery is closed, is here too.
 */
#include "app/cell_commands.h"

#include "app/application.h"
#include "app/cell_actions.h"
#include "app/journal_glue.h"
#include "app/zoom_export.h"

#include <FL/Fl.H>

#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

std::optional<cell_action> action_for_button(int button, const Boton& cell)
{
    if (cell.zoom)
        return cell_action::close_zoom;
    switch (button) {
    // FLTK reports a mouse button through Fl::event_key as FL_Button plus the button's number, so
    // buttons and keys are read by the same call.
    case FL_Button + FL_LEFT_MOUSE:
        return cell_action::select;
    case FL_Button + FL_RIGHT_MOUSE:
        return cell_action::open_zoom;
    default:
        return std::nullopt;
    }
}

// An empty result means the key is not used, so a key without meaning for this kind of cell stays
// available to other handlers.
std::optional<cell_action> action_for_key(int key, const Boton& cell)
{
    const bool gallery = !cell.zoom;
    switch (key) {
    case 'c':
    case 'C':
        return cell_action::copy;
    case 'v':
    case 'V':
        return cell_action::request_paste;
    case 's':
    case 'S':
        return cell_action::save_genome;
    case 'i':
    case 'I':
        return gallery ? cell_action::save_genome : cell_action::save_picture;
    case 'e':
    case 'E':
        if (gallery)
            return std::nullopt;
        return cell_action::export_picture;
    case 'p':
    case 'P':
        return cell_action::toggle_pause;
    case 'n':
    case 'N':
        return cell_action::breed_generation;
    case 'l':
    case 'L':
        if (!gallery)
            return std::nullopt;
        return cell_action::toggle_lock;
    case 'a':
    case 'A':
        return cell_action::show_ancestry;
    case 'u':
    case 'U':
    case FL_BackSpace:
        if (!gallery)
            return std::nullopt;
        return cell_action::undo;
    case '-':
    case FL_KP + '-':
        return cell_action::weaker_mutation;
    case '+':
    case '=':
    case FL_KP + '+':
        return cell_action::stronger_mutation;
    case '[':
        return cell_action::slower;
    case ']':
        return cell_action::faster;
    case FL_Page_Down:
    case FL_Page_Up:
        // Paging needs an active browse; otherwise the key counts as unused and no action runs.
        if (!gallery || !app.files.browser.active)
            return std::nullopt;
        return key == FL_Page_Down ? cell_action::next_page : cell_action::previous_page;
    default:
        return std::nullopt;
    }
}

int perform_if_named(Boton& cell, std::optional<cell_action> action)
{
    if (!action)
        return 0;
    perform_cell_action(cell, *action);
    return 1;
}

}  // namespace

int handle_cell_event(Boton& cell, int event)
{
    // A cell has no genome until start-up has read the genome file.
    if (!cell.record)
        return 0;
    switch (event) {
    case FL_RELEASE:
        return perform_if_named(cell, action_for_button(Fl::event_key(), cell));
    case FL_PASTE: {
        const char* text = Fl::event_text();
        // Built from the event's length, not up to the first NUL, so bytes after a NUL are kept; a
        // null text becomes an empty paste.
        perform_cell_action(cell, cell_action::paste,
                            text ? std::string_view(text, Fl::event_length()) : std::string_view());
        return 1;
    }
    case FL_SHORTCUT:
        return perform_if_named(cell, action_for_key(Fl::event_key(), cell));
    default:
        return 0;
    }
}

int shortcut_filter(int event) { return event == FL_SHORTCUT ? 1 : 0; }

void on_gallery_close(Fl_Widget*, void*)
{
    // FLTK runs the window's callback for Escape as well; returning without hiding the window
    // keeps it open.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        return;
    // Both calls must come before std::exit, which does not unwind the stack and never returns
    // here.
    abandon_running_export();
    close_journal();
    std::exit(0);
}
