// gallery_view.h - what the gallery's logic asks of the windows.
//
// The gallery (gallery.h) never touches the toolkit: the program's view
// (ui/fltk_view.h) carries these out on its windows, the tests' view records
// them. GUI thread only.
#pragma once

#include "app/commands/command_outcome.h"
#include "app/model/gallery_cell.h"

#include <cstddef>
#include <optional>
#include <string>

class gallery_view {
public:
    virtual ~gallery_view() = default;
    virtual void show_title(const std::string& title) = 0;
    // Tints the cell for flash_seconds (tone not none).
    virtual void flash(gallery_cell& cell, cell_flash tone) = 0;
    virtual void beep(beep_tone tone) = 0;
    virtual void copy_to_clipboard(const std::string& text) = 0;
    // The longest text copy_to_clipboard can hand over, in bytes.
    virtual std::size_t clipboard_capacity() const = 0;
    // Asks for the clipboard; its text comes back as gallery::paste.
    virtual void request_paste(gallery_cell& cell) = 0;
    // A question with a line to answer; nothing when cancelled.
    virtual std::optional<std::string> ask(const std::string& prompt) = 0;
    // A message the user must close.
    virtual void alert(const std::string& message) = 0;
    // The zoom window's title.
    virtual void show_zoom_title(const std::string& title) = 0;
    // Shows the zoom window over the gallery, modal; hides it.
    virtual void show_zoom() = 0;
    virtual void hide_zoom() = 0;
    // The wait cursor over the gallery, on or off.
    virtual void show_busy(bool busy) = 0;
    // The window listing every key and click (F1, ?).
    virtual void show_keys() = 0;
    // The genome editor beside the zoom window, holding `text`; its status
    // line; closing it.
    virtual void show_editor(const std::string& text) = 0;
    virtual void show_editor_status(const std::string& status) = 0;
    virtual void hide_editor() = 0;
};
