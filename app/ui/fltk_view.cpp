/*
 * Carries out the gallery's requests on the toolkit: titles, flashes, sounds, clipboard, dialogs
 * and the zoom, keys and editor windows. It owns none of the windows, only references that must
 * outlive it. A flash is the one request that finishes later, in a timeout that clears the tint.
 */
#include "app/ui/fltk_view.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

#include "limits/input_limits.h"

#include <algorithm>

namespace {

void end_flash(void* cell)
{
    // The cast is right only because flash() passes a Boton pointer; a gallery_cell pointer to the
    // same cell may hold another address.
    auto& flashed = *static_cast<Boton*>(cell);
    flashed.flash = cell_flash::none;
    flashed.redraw();
}

// Every cell the gallery is given is one of the windows' Botons.
Boton& widget_of(gallery_cell& cell) { return static_cast<Boton&>(cell); }

}  // namespace

void fltk_view::show_title(const std::string& title) { windows_.gallery->copy_label(title.c_str()); }

void fltk_view::flash(gallery_cell& cell, cell_flash tone)
{
    Boton& widget = widget_of(cell);
    widget.flash = tone;
    widget.redraw();
    // Without this, the timeout of an earlier flash would cut a new one on the same cell short.
    Fl::remove_timeout(end_flash, &widget);
    Fl::add_timeout(flash_seconds, end_flash, &widget);
}

void fltk_view::beep(beep_tone tone)
{
    if (tone != beep_tone::none)
        fl_beep(tone == beep_tone::error ? FL_BEEP_ERROR : FL_BEEP_DEFAULT);
}

void fltk_view::copy_to_clipboard(const std::string& text) { Fl::copy(text.data(), static_cast<int>(text.size()), 1); }

std::size_t fltk_view::clipboard_capacity() const
{
    // The toolkit sends the whole text in one ChangeProperty request: its
    // head of 24 bytes (28 when the length needs BIG-REQUESTS' extra word)
    // and the bytes, in four-byte words.
    std::size_t head = 24;
    long words = XMaxRequestSize(fl_display);
    // The extended size is 0 when the server lacks BIG-REQUESTS. With 65535 words and no
    // extension, the request is 262140 bytes, leaving 262116 for text before the limit is applied.
    if (const long extended = XExtendedMaxRequestSize(fl_display); extended > words) {
        words = extended;
        head += 4;
    }
    const std::size_t request = static_cast<std::size_t>(std::max(words, 0L)) * 4;
    return std::min(clipboard_copy_limit, request > head ? request - head : 0);
}

void fltk_view::request_paste(gallery_cell& cell)
{
    // The guard is told before the request goes out, so it is ready whenever the answer comes.
    paste_guard_.transfer_asked();
    Fl::paste(widget_of(cell), 1);
}

std::optional<std::string> fltk_view::ask(const std::string& prompt)
{
    // The prompt goes in as an argument: a "%" in it is no format.
    const char* answer = fl_input("%s", nullptr, prompt.c_str());
    // Null means the dialog was cancelled; an empty answer is still returned as a string.
    if (!answer)
        return std::nullopt;
    return std::string(answer);
}

void fltk_view::alert(const std::string& message) { fl_alert("%s", message.c_str()); }

void fltk_view::show_zoom_title(const std::string& title) { windows_.zoom_window->copy_label(title.c_str()); }

void fltk_view::show_zoom()
{
    Fl_Window& window = *windows_.zoom_window;
    const Fl_Window& gallery = *windows_.gallery;
    window.set_modal();
    // A gallery 1904 wide at x 8 and a zoom window of 952 give 8 + 476 = 484. The size is passed
    // unchanged, so only the position moves.
    window.resize(gallery.x() + (gallery.w() - window.w()) / 2, gallery.y() + (gallery.h() - window.h()) / 2,
                  window.w(), window.h());
    window.show();
}

void fltk_view::hide_zoom() { windows_.zoom_window->hide(); }

void fltk_view::show_busy(bool busy)
{
    windows_.gallery->cursor(busy ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
}

void fltk_view::show_keys() { keys_.show_over(*windows_.gallery); }

void fltk_view::show_editor(const std::string& text) { editor_.show_beside(*windows_.zoom_window, text); }

void fltk_view::show_editor_status(const std::string& status) { editor_.set_status(status); }

void fltk_view::hide_editor() { editor_.hide(); }
