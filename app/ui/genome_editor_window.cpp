/*
 * Lays out the genome editor, keeps its undo history and reports edits to the gallery. An edit
 * changes the buffer first; the buffer then calls text_changed, which refuses an insertion that is
 * too long, or files the old text and passes the new one on. current_ lags one step behind the
 * buffer until remember_change refreshes it, which is how the old text is still at hand. Code that
 * writes to the buffer itself raises filling_ meanwhile, so that the callback ignores it. Until
 * attach has given a gallery, edits are neither filed nor reported.
 */
#include "app/ui/genome_editor_window.h"

#include "app/gallery/gallery.h"
#include "app/model/genome_editing.h"
#include "genome/symbol_legend.h"
#include "limits/input_limits.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int margin = 8;
constexpr int window_width = 460;
constexpr int least_width = 320;  // narrower than this beside the zoom, it goes over it
constexpr int status_height = 64;
constexpr int legend_line = 15;
constexpr int button_height = 28;
constexpr int button_width = 90;
constexpr Fl_Fontsize text_size = 14;
constexpr Fl_Fontsize small_size = 12;

// Pads the symbols with blanks to nine characters, or by one blank when they are longer, so that
// the meanings line up in a fixed-width font: 3 characters get 6 blanks, 10 characters get one.
std::string legend_text()
{
    std::string text;
    for (const symbol_legend_row& row : symbol_legend) {
        std::string symbols(row.symbols);
        symbols.resize(std::max<std::size_t>(symbols.size() + 1, 9), ' ');
        text += symbols + std::string(row.meaning) + "\n";
    }
    return text;
}

// The editor's text area: Ctrl+Return applies, Escape cancels.
class editor_widget final : public Fl_Text_Editor {
public:
    editor_widget(int x, int y, int w, int h, genome_editor_window& owner) : Fl_Text_Editor(x, y, w, h), owner_(owner)
    {
    }

    // Takes its own keys before the toolkit's editor sees them; returning 1 marks the event as
    // used, so Ctrl+Return adds no line break to the text.
    int handle(int event) override
    {
        if (event == FL_KEYBOARD) {
            const int key = Fl::event_key();
            if ((key == FL_Enter || key == FL_KP_Enter) && Fl::event_state(FL_CTRL)) {
                owner_.apply();
                return 1;
            }
            if (key == FL_Escape) {
                owner_.cancel();
                return 1;
            }
            if (key == 'z' && Fl::event_state(FL_CTRL) && !Fl::event_state(FL_SHIFT | FL_ALT)) {
                owner_.undo();
                return 1;
            }
        }
        return Fl_Text_Editor::handle(event);
    }

private:
    genome_editor_window& owner_;
};

}  // namespace

genome_editor_window::genome_editor_window()
{
    // The rows are placed from the bottom up and the editor takes what is left. With ten legend
    // rows, say: legend_height 158, buttons_y 564, legend_y 398, status_y 334, and an editor 318
    // high that ends 8 above the status line.
    const int legend_height = static_cast<int>(symbol_legend.size()) * legend_line + margin;
    const int height = 600;
    window_ = new Fl_Double_Window(window_width, height, "Florama - Edit genome");
    const int inner = window_width - 2 * margin;
    const int buttons_y = height - margin - button_height;
    const int legend_y = buttons_y - margin - legend_height;
    const int status_y = legend_y - status_height;
    buffer_ = new Fl_Text_Buffer();
    editor_ = new editor_widget(margin, margin, inner, status_y - 2 * margin, *this);
    editor_->buffer(buffer_);
    // Ctrl+Z is the editor's own (undo()); no other key reaches the buffer's undo.
    editor_->remove_key_binding('z', FL_CTRL);
    editor_->remove_key_binding('z', FL_META);
    editor_->remove_key_binding(FL_BackSpace, FL_ALT);
    editor_->textfont(FL_COURIER);
    editor_->textsize(text_size);
    status_ = new Fl_Box(margin, status_y, inner, status_height);
    status_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP);
    status_->labelsize(small_size);
    auto* legend = new Fl_Box(margin, legend_y, inner, legend_height);
    // The text is a temporary string, so the box must copy it; label() would keep only the
    // pointer.
    legend->copy_label(legend_text().c_str());
    legend->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP);
    legend->labelfont(FL_COURIER);
    legend->labelsize(small_size);
    legend->labelcolor(FL_DARK3);
    auto* apply_button = new Fl_Button(window_width - 2 * (margin + button_width), buttons_y, button_width,
                                       button_height, "Apply");
    apply_button->callback([](Fl_Widget*, void* editor) { static_cast<genome_editor_window*>(editor)->apply(); },
                           this);
    auto* cancel_button =
        new Fl_Button(window_width - margin - button_width, buttons_y, button_width, button_height, "Cancel");
    cancel_button->callback([](Fl_Widget*, void* editor) { static_cast<genome_editor_window*>(editor)->cancel(); },
                            this);
    // show_beside gives the window the zoom's height; the editor takes up the difference and the
    // rows under it keep their heights.
    window_->resizable(editor_);
    window_->end();
    // Replaces the toolkit's default, which would hide the window without the gallery knowing.
    window_->callback([](Fl_Widget*, void* editor) { static_cast<genome_editor_window*>(editor)->cancel(); }, this);
    buffer_->add_modify_callback(text_changed, this);
}

void genome_editor_window::show_beside(const Fl_Window& zoom, const std::string& text)
{
    filling_ = true;
    buffer_->text(text.c_str());
    filling_ = false;
    current_ = text;
    // The history belongs to one showing: Ctrl+Z must not bring back the text of a genome edited
    // earlier.
    undo_texts_.clear();
    undo_bytes_ = 0;
    editor_->insert_position(0);
    set_status("");
    // Room on each side, less a margin at both ends. On a screen 1920 wide with the zoom at 1000
    // and 800 wide, the right has 104 and the left 984: the right is under least_width, so the
    // editor goes left, 460 wide at x = 1000 - 8 - 460 = 532.
    const int right_room = Fl::w() - (zoom.x() + zoom.w()) - 2 * margin;
    const int left_room = zoom.x() - 2 * margin;
    const int width = std::min(window_width, std::max(right_room, left_room));
    int x = zoom.x() + zoom.w() + margin;
    if (right_room < least_width && left_room >= least_width)
        x = zoom.x() - margin - std::max(width, least_width);
    else if (right_room < least_width)
        x = Fl::w() - window_width - margin;
    window_->resize(x, zoom.y(), std::max(width, least_width), zoom.h());
    window_->set_modal();
    window_->show();
    Fl::focus(editor_);
}

// label() keeps the pointer it is given, so the text is held in status_text_ first. The whole
// window is redrawn because the status box paints no background of its own and the old words would
// show through.
void genome_editor_window::set_status(const std::string& status)
{
    status_text_ = status;
    status_->label(status_text_.c_str());
    window_->redraw();
}

std::string genome_editor_window::text() const
{
    // The buffer returns a malloc'ed copy that the caller must free.
    char* held = buffer_->text();
    std::string text(held);
    std::free(held);
    return text;
}

void genome_editor_window::text_changed(int position, int inserted, int, int, const char*, void* editor)
{
    auto& self = *static_cast<genome_editor_window*>(editor);
    if (self.filling_ || !self.gallery_)
        return;
    // The buffer already holds the insertion here, so its length is the size to report, read
    // before the removal. A pure deletion passes even while the text is over the limit, so a long
    // text can be shortened.
    if (static_cast<std::size_t>(self.buffer_->length()) > editor_text_limit && inserted > 0) {
        const std::size_t tried = static_cast<std::size_t>(self.buffer_->length());
        // remove() calls this function again; with filling_ raised that inner call returns and
        // files no undo step.
        self.filling_ = true;
        self.buffer_->remove(position, position + inserted);
        self.filling_ = false;
        self.set_status("refused: " + too_long_to_edit(tried));
        return;
    }
    // Must come before the gallery is told, since it is what brings current_ up to date.
    self.remember_change();
    self.gallery_->edit_changed(self.current_);
}

// When "AB" becomes "ABC", "AB" goes to the back of the history, undo_bytes_ grows by 2 and
// current_ becomes "ABC". The size is added before the move empties current_. The oldest texts are
// dropped until both bounds hold; an empty history counts 0 bytes, so the loop ends there at the
// latest. A single text larger than editor_undo_bytes is dropped too, which leaves nothing to
// undo.
void genome_editor_window::remember_change()
{
    undo_bytes_ += current_.size();
    undo_texts_.push_back(std::move(current_));
    while (undo_texts_.size() > editor_undo_depth || undo_bytes_ > editor_undo_bytes) {
        undo_bytes_ -= undo_texts_.front().size();
        undo_texts_.pop_front();
    }
    current_ = text();
}

// The text being replaced is not kept, so an undo cannot itself be taken back.
void genome_editor_window::undo()
{
    if (undo_texts_.empty() || !gallery_) {
        fl_beep();
        return;
    }
    current_ = std::move(undo_texts_.back());
    undo_texts_.pop_back();
    undo_bytes_ -= current_.size();
    const int position = editor_->insert_position();
    filling_ = true;
    buffer_->text(current_.c_str());
    filling_ = false;
    // The cursor stays where it was unless the text is now shorter: from 12 it goes to 10 in a
    // text of 10 bytes.
    editor_->insert_position(std::min(position, buffer_->length()));
    // The callback was silenced while the text was set, so the gallery is told here.
    gallery_->edit_changed(current_);
}

void genome_editor_window::apply()
{
    if (gallery_)
        gallery_->apply_edit(text());
}

void genome_editor_window::cancel()
{
    if (gallery_)
        gallery_->cancel_edit();
}
