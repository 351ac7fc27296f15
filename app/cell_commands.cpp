#include "app/cell_commands.h"

#include "app/ancestry_view.h"
#include "app/application.h"
#include "app/cell_pictures.h"
#include "app/cell_undo.h"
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
#include <cstdlib>
#include <string_view>

namespace {

int handle_release(Boton& cell)
{
    if (cell.zoom) {
        cell.window()->hide();
        return 1;
    }
    switch (Fl::event_key()) {
    case FL_Button + FL_LEFT_MOUSE:
        select_cell(cell);
        return 1;
    case FL_Button + FL_RIGHT_MOUSE:
        open_zoom(cell);
        return 1;
    default:
        return 0;
    }
}

void paste_into(Boton& cell)
{
    const char* text = Fl::event_text();
    const std::string_view pasted = text ? std::string_view(text, Fl::event_length()) : std::string_view();
    install_pasted_genome(cell, decode_genome(pasted));
}

// The cell's genome as the line it leaves the program as; what the line
// loses, if anything, goes to standard error after "genome <done_to>".
std::string outgoing_line(const Boton& cell, const std::string& done_to)
{
    genome_line line = line_for_genome(cell.record->genome);
    if (!line.loss.empty())
        std::fprintf(stderr, "florama: genome %s %s\n", done_to.c_str(), line.loss.c_str());
    return std::move(line.text);
}

void copy_from(Boton& cell)
{
    const std::string text = outgoing_line(cell, "copied");
    Fl::copy(text.data(), static_cast<int>(text.size()), 1);
    journal_action("copy", cell.record->genome);
    fl_beep(FL_BEEP_DEFAULT);
}

void save_genome(Boton& cell)
{
    std::error_code why;
    if (!append_genome_line(app.files.save_file_name, outgoing_line(cell, "saved in " + app.files.save_file_name), &why))
        alert_unwritable(app.files.save_file_name, why);
    else
        journal_action("save", cell.record->genome, app.files.save_file_name);
}

int handle_shortcut(Boton& cell)
{
    switch (Fl::event_key()) {
    case 'c':
    case 'C':
        copy_from(cell);
        return 1;
    case 'i':
    case 'I':
        if (cell.zoom)
            save_image(cell);
        else
            save_genome(cell);
        return 1;
    case 'e':
    case 'E':
        if (!cell.zoom)
            return 0;
        export_picture(cell);
        return 1;
    case 's':
    case 'S':
        save_genome(cell);
        return 1;
    case 'v':
    case 'V':
        Fl::paste(cell, 1);
        fl_beep(FL_BEEP_DEFAULT);
        return 1;
    case 'p':
    case 'P':
        toggle_pause();
        return 1;
    case 'a':
    case 'A':
        show_ancestry(cell);
        return 1;
    case 'u':
    case 'U':
    case FL_BackSpace:
        if (cell.zoom)
            return 0;
        if (!bring_back_shown_genome(cell))
            fl_beep(FL_BEEP_ERROR);
        return 1;
    case FL_Page_Down:
    case FL_Page_Up:
        if (cell.zoom || !app.files.browser.active)
            return 0;
        turn_page(Fl::event_key() == FL_Page_Down ? 1 : -1);
        return 1;
    default:
        return 0;
    }
}

}  // namespace

int handle_cell_event(Boton& cell, int event)
{
    // A cell has no genome until start-up has read the genome file.
    if (!cell.record)
        return 0;
    switch (event) {
    case FL_RELEASE:
        return handle_release(cell);
    case FL_PASTE:
        paste_into(cell);
        return 1;
    case FL_SHORTCUT:
        return handle_shortcut(cell);
    default:
        return 0;
    }
}

void open_zoom(Boton& cell)
{
    journal_action("zoom", cell.record->genome);
    Boton& zoom = *app.windows.zoom_cell;
    order_picture({&zoom}, cell.record->genome, picture_kind::zoomed);
    Fl_Window& window = *app.windows.zoom_window;
    window.set_modal();
    window.resize(app.windows.gallery->x() + (app.windows.gallery->w() - window.w()) / 2,
                  app.windows.gallery->y() + (app.windows.gallery->h() - window.h()) / 2, window.w(), window.h());
    window.show();
}

int shortcut_filter(int event) { return event == FL_SHORTCUT ? 1 : 0; }

void on_gallery_close(Fl_Widget*, void*)
{
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        return;
    abandon_running_export();
    close_journal();
    std::exit(0);
}
