// fltk_view.h - the gallery's view on the toolkit's windows (gallery_view.h).
//
// The title is the gallery window's label; a flashed cell is drawn tinted
// until a timeout (the cell as its data) ends it; questions and alerts are
// the toolkit's dialogs; the zoom window opens modal, centred over the
// gallery, and the genome editor beside it. The clipboard carries what one X
// request can: the server's largest request, within clipboard_copy_limit
// (input_limits.h). GUI thread only.
#pragma once

#include "app/gallery/gallery_view.h"
#include "app/ui/gallery_windows.h"
#include "app/ui/genome_editor_window.h"
#include "app/ui/incremental_paste_guard.h"
#include "app/ui/keys_window.h"

class fltk_view final : public gallery_view {
public:
    fltk_view(gallery_windows& windows, keys_window& keys, incremental_paste_guard& paste_guard,
              genome_editor_window& editor)
        : windows_(windows), keys_(keys), paste_guard_(paste_guard), editor_(editor)
    {
    }

    void show_title(const std::string& title) override;
    void flash(gallery_cell& cell, cell_flash tone) override;
    void beep(beep_tone tone) override;
    void copy_to_clipboard(const std::string& text) override;
    std::size_t clipboard_capacity() const override;
    void request_paste(gallery_cell& cell) override;
    std::optional<std::string> ask(const std::string& prompt) override;
    void alert(const std::string& message) override;
    void show_zoom_title(const std::string& title) override;
    void show_zoom() override;
    void hide_zoom() override;
    void show_busy(bool busy) override;
    void show_keys() override;
    void show_editor(const std::string& text) override;
    void show_editor_status(const std::string& status) override;
    void hide_editor() override;

private:
    gallery_windows& windows_;
    keys_window& keys_;
    incremental_paste_guard& paste_guard_;
    genome_editor_window& editor_;
};
