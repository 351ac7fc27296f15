// The genome editor (gallery.h: edit_genome): its text painted large in the
// zoom window as it changes, then applied to the cell or given up.
#include "app/gallery/gallery.h"

#include "app/model/genome_editing.h"
#include "limits/input_limits.h"

// Runs one edit session at a time, held in editing_, which keeps the target cell and the genome it
// began with. Each change of text goes to preview_, whose pictures come back to be installed in
// the zoom; the target cell gets a new picture only when the edit is applied. Opening needs a zoom
// and no session already running, and without a session a change, a preview or a cancel does
// nothing.
command_outcome gallery::open_editor(gallery_cell& cell)
{
    if (editing_ || !zoom_)
        return {};
    gallery_cell* target = cell.zoom ? zoomed_from_ : &cell;
    const std::string why = why_not_editable(cell.record->genome);
    if (!target || !why.empty()) {
        command_outcome outcome = command_outcome::told(why.empty() ? "nothing to edit" : why, cell_flash::failed);
        outcome.beep = beep_tone::error;
        return outcome;
    }
    std::string original = cell.record->genome;
    if (!cell.zoom)
        open_zoom(cell);
    editing_ = edit_session{target, original};
    view_.show_editor(genome_as_lines(original));
    preview_.paint(original, zoom_->raster().raster_width(), zoom_->raster().raster_height(), zoom_->background());
    return command_outcome{}.journalled("zoom", original);
}

void gallery::edit_changed(std::string_view text)
{
    if (!editing_)
        return;
    // Refused before anything is abandoned or painted, so the zoom keeps the picture it has.
    if (text.size() > editor_text_limit) {
        view_.show_editor_status(too_long_to_edit(text.size()));
        return;
    }
    // The zoom's own picture, if still to come, would cover the edit's.
    pictures_.abandon(*zoom_, picture_kind::zoomed);
    preview_.paint(genome_of_lines(text), zoom_->raster().raster_width(), zoom_->raster().raster_height(),
                   zoom_->background());
}

void gallery::show_edit_preview(edit_preview_picture& preview)
{
    if (!editing_)
        return;
    zoom_->install_picture(preview.record, *preview.picture);
    view_.show_editor_status(status_line(preview.facts));
}

bool gallery::apply_edit(std::string_view text)
{
    if (!editing_)
        return true;
    // A text too long leaves the session open, so the user can shorten it and apply again.
    if (text.size() > editor_text_limit) {
        view_.show_editor_status(too_long_to_edit(text.size()));
        view_.beep(beep_tone::error);
        return false;
    }
    // The session is moved out and editing_ cleared first, so a late preview or text change finds
    // no session and is ignored.
    const edit_session session = std::move(*editing_);
    editing_.reset();
    preview_.stop();
    view_.hide_editor();
    std::string genome = genome_of_lines(text);
    if (genome == session.original)
        return true;
    journal_.note_edited(session.original, genome);
    // Painted again for the zoom too: the last preview may not have come.
    pictures_.order({zoom_}, genome, picture_kind::pasted);
    pictures_.order({session.cell}, genome, picture_kind::pasted);
    report(session.cell, command_outcome::told("edited").journalled("edit", genome));
    return true;
}

void gallery::cancel_edit()
{
    if (!editing_)
        return;
    const edit_session session = std::move(*editing_);
    editing_.reset();
    preview_.stop();
    view_.hide_editor();
    // Previews have replaced the zoom's picture, so the original genome is ordered again; the
    // target cell was never touched.
    pictures_.order({zoom_}, session.original, picture_kind::pasted);
}
