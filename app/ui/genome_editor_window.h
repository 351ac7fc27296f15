// genome_editor_window.h - "Florama - Edit genome", the genome editor.
//
// A window beside the zoom window (right of it where the screen has room,
// else left, else over its right edge), as tall as it: the genome's text,
// its rules one a line (genome_editing.h), in a text editor with the
// toolkit's usual keys (arrows, Shift to select, Ctrl+C, Ctrl+X, Ctrl+V,
// Ctrl+A; Ctrl+Z takes back the last change, again and again, within
// editor_undo_depth and editor_undo_bytes, the program's own history rather
// than the toolkit buffer's, whose undo, after some runs of inserts,
// removals and replacements, copies a negative length); under it the status line the
// gallery gives (the picture's facts, or why a text is refused) and a legend
// of the symbols (symbol_legend.h); then Apply and Cancel.
// Every change of the text goes to the gallery (gallery::edit_changed); a
// change that would take the text past editor_text_limit is undone at once
// and the status line says why. Ctrl+Return (or Ctrl+Enter on the keypad)
// and Apply hand the text to gallery::apply_edit; Escape, Cancel and the
// window's close button to gallery::cancel_edit. The gallery hides the
// window. It is modal, over the zoom window, which is modal too.
#pragma once

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>

#include <deque>
#include <string>

class gallery;
class Fl_Box;
class Fl_Text_Editor;

class genome_editor_window {
public:
    genome_editor_window();
    genome_editor_window(const genome_editor_window&) = delete;
    genome_editor_window& operator=(const genome_editor_window&) = delete;

    void attach(gallery& shown) { gallery_ = &shown; }
    // Shows the window beside `zoom` holding `text`, the cursor at its start.
    void show_beside(const Fl_Window& zoom, const std::string& text);
    void set_status(const std::string& status);
    void hide() { window_->hide(); }

    void apply();
    void cancel();
    // Brings back the text before the last change (a beep when there is none).
    void undo();

private:
    static void text_changed(int position, int inserted, int deleted, int restyled, const char* deleted_text,
                             void* editor);
    std::string text() const;
    // Keeps `current_` as the text before the change just made.
    void remember_change();

    gallery* gallery_ = nullptr;
    Fl_Double_Window* window_;
    Fl_Text_Buffer* buffer_;
    Fl_Text_Editor* editor_;
    Fl_Box* status_;
    std::string status_text_;
    bool filling_ = false;  // the text is being set, not edited
    std::string current_;   // the text as it is now
    std::deque<std::string> undo_texts_;  // oldest first
    std::size_t undo_bytes_ = 0;
};
