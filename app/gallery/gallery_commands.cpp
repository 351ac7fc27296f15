// The commands of command_table.h, each returning what it did for `report`.
#include "app/gallery/gallery.h"

#include "app/settings/pictures_folder.h"
#include "export/writers/ppm.h"
#include "genome/genome_file.h"
#include "genome/genome_line.h"

#include <algorithm>
#include <cstdio>

namespace {

// The alert's text for a file that could not be written: the program's own
// words, then the file and the system's reason.
std::string unwritable(const std::string& path, std::error_code why)
{
    return "No pude escribir el archivo.\n" + path + ": " + why.message();
}

}  // namespace

// Each case either fills the outcome and breaks to the single report at the end, or returns at
// once because it has no outcome to report. False means the command did not apply, as for page
// turns with no ancestry open; a command that was refused with a message still returns true. Many
// cases read cell.record without a check, so for those the caller must pass a cell that has one.
bool gallery::perform(command what, gallery_cell& cell)
{
    save_soon();
    command_outcome outcome;
    switch (what) {
    case command::select:
        select_cell(cell);
        return true;
    case command::open_zoom:
        outcome = open_zoom(cell);
        break;
    case command::close_zoom:
        stop_growth();
        view_.hide_zoom();
        return true;
    case command::copy:
        outcome = copy(cell);
        break;
    case command::request_paste:
        view_.request_paste(cell);
        outcome.beep = beep_tone::plain;
        break;
    case command::save_genome:
        outcome = save_genome(cell);
        break;
    case command::save_picture:
        outcome = save_image(cell);
        break;
    case command::export_picture:
        outcome = export_picture(cell);
        break;
    case command::toggle_pause:
        // While loading, the command is swallowed: the pause stays as it is, yet true is returned.
        if (!cycle_.loading())
            set_paused(!cycle_.paused());
        return true;
    case command::breed_generation:
        outcome = breed_generation();
        break;
    case command::mate:
        outcome = mate(cell);
        break;
    case command::undo_generation:
    case command::redo_generation:
        outcome = step_through_history(what == command::undo_generation);
        break;
    case command::remove_parent:
        outcome = remove_parent(cell);
        break;
    case command::clear_file_parents: {
        // The count picks the wording: 0 gives "no parent from the file", 3 gives "3 parents from
        // the file taken out". The pool is marked as the user's choice in both cases.
        const std::size_t removed = pool_.remove_unclicked();
        outcome = command_outcome::told(removed == 0 ? "no parent from the file"
                                                     : std::to_string(removed) + " parents from the file taken out");
        pool_.chosen_by_user = true;
        break;
    }
    case command::children_of_one:
        // Handing over the cell's own genome with no partner cell is what makes breed_from journal
        // this as "breed one".
        outcome = breed_from(cell, cell.record->genome, nullptr);
        break;
    case command::toggle_lock:
        outcome = toggle_lock(cell);
        break;
    case command::show_ancestry:
    case command::show_second_parent_ancestry:
        outcome = show_ancestry(cell, what == command::show_second_parent_ancestry);
        break;
    case command::undo:
        outcome = undo(cell);
        break;
    case command::weaker_mutation:
    case command::stronger_mutation:
        breeding_.change_mutation_strength(what == command::stronger_mutation);
        show_title();
        return true;
    case command::next_focus:
        breeding_.next_focus();
        show_title();
        return true;
    case command::slower:
    case command::faster:
        outcome = change_pace(what == command::slower);
        break;
    case command::next_page:
    case command::previous_page:
        // Pages exist only while the browser is active; otherwise the command is left unhandled.
        if (!browser_.active())
            return false;
        turn_page(what == command::next_page ? 1 : -1);
        return true;
    case command::show_keys:
        view_.show_keys();
        return true;
    case command::leave_ancestry:
        return leave_ancestry();
    case command::play_growth:
        outcome = play_growth(cell);
        break;
    case command::edit_genome:
        outcome = open_editor(cell);
        break;
    }
    // Outcomes that are still empty, such as after a dismissed dialog, come through here too.
    report(&cell, outcome);
    return true;
}
// Gives the genome's line for the clipboard or the save file, and notes on stderr when the line
// loses something. done_to completes that message, so "copied" prints "florama: genome copied"
// followed by the loss.
std::string gallery::outgoing_line(const gallery_cell& cell, const std::string& done_to) const
{
    genome_line line = line_for_genome(cell.record->genome);
    if (!line.loss.empty())
        std::fprintf(stderr, "florama: genome %s %s\n", done_to.c_str(), line.loss.c_str());
    // line.text is a member, not a whole local variable, so without the move it would be copied.
    return std::move(line.text);
}

command_outcome gallery::copy(gallery_cell& cell)
{
    const std::size_t room = view_.clipboard_capacity();
    // The length is measured before outgoing_line is called, so a refused copy prints no loss
    // message. A line exactly as long as the room still goes through.
    if (const std::size_t length = line_for_genome(cell.record->genome).text.size(); length > room) {
        command_outcome outcome = command_outcome::told("the clipboard cannot carry this genome: its line is " +
                                                            std::to_string(length) + " bytes, the clipboard takes " +
                                                            std::to_string(room),
                                                        cell_flash::failed);
        outcome.beep = beep_tone::error;
        return outcome;
    }
    view_.copy_to_clipboard(outgoing_line(cell, "copied"));
    command_outcome outcome = command_outcome::told("copied");
    outcome.beep = beep_tone::plain;
    return outcome.journalled("copy", cell.record->genome);
}

command_outcome gallery::save_genome(gallery_cell& cell)
{
    std::error_code why;
    std::size_t line_number = 0;
    if (append_genome_line(save_file_, outgoing_line(cell, "saved in " + save_file_), &why, &line_number))
        return command_outcome::told("saved to " + save_file_ + ", line " + std::to_string(line_number))
            .journalled("save", cell.record->genome, save_file_);
    // The failure is reported here, before the alert, and the empty outcome returned afterwards
    // gives perform no message to repeat. write_ppm fails in the same way.
    report(&cell, command_outcome::told("could not save to " + save_file_, cell_flash::failed));
    view_.alert(unwritable(save_file_, why));
    return {};
}

command_outcome gallery::save_image(gallery_cell& cell)
{
    const std::optional<std::string> answer = view_.ask(prompt_naming_folder(".ppm file:", pictures_folder_));
    if (!answer)
        return {};
    return write_ppm(cell, ppm_file_name(*answer));
}

// Writes the cell's raster as it stands, so a cell without a record can be saved as well; the
// journal entry needs a genome and is left out for it.
command_outcome gallery::write_ppm(gallery_cell& cell, const std::string& name)
{
    std::error_code why;
    if (write_ppm_file(cell.raster(), name.c_str(), &why)) {
        const raster_canvas& picture = cell.raster();
        command_outcome outcome = command_outcome::told("saved " + name + " (" +
                                                        std::to_string(picture.raster_width()) + " x " +
                                                        std::to_string(picture.raster_height()) + ")");
        return cell.record ? outcome.journalled("image", cell.record->genome, name) : outcome;
    }
    report(&cell, command_outcome::told("could not save " + name, cell_flash::failed));
    view_.alert(unwritable(name, why));
    return {};
}

// Goes through the dialog, the parsing of the answer and the choice of size before starting the
// export. An export can fail at two moments: at the start, told through why, or later, told
// through done.why in the callback.
command_outcome gallery::export_picture(gallery_cell& cell)
{
    // Said before the dialog, so that no name is typed in vain.
    if (exports_.running()) {
        view_.alert(export_still_running);
        return {};
    }
    const std::optional<std::string> answer = view_.ask(prompt_naming_folder(export_prompt, pictures_folder_));
    if (!answer)
        return {};
    const std::optional<export_request> request = parse_export_answer(*answer);
    if (!request) {
        view_.alert(accepted_export_names);
        return {};
    }
    // The export reads the record, not just the pixels, so a cell without one ends here.
    if (!cell.record)
        return {};
    const int zoom_side = cell.raster().raster_width();
    // A size given in the answer wins. Without one, an animation takes the raster's width up to
    // max_animation_side, a PNG takes its own default, and other formats take the raster's width:
    // a raster 500 wide gives 500.
    const int side = request->side.value_or(request->animation ? std::min(zoom_side, max_animation_side)
                                            : request->format == picture_format::png ? default_png_export_side
                                                                                     : zoom_side);
    std::error_code why;
    gallery_cell* shown = &cell;
    // The callback keeps pointers to the gallery and the cell, so both must still exist when the
    // export finishes.
    const bool started = exports_.start(*cell.record, *request, side, poster_, [this, shown](const finished_export& done) {
        if (done.written) {
            const std::string size = std::to_string(done.side);
            const std::string said = "exported " + done.target + " (" + size + " x " + size + ")";
            show_zoom_feedback(said);
            report(shown, command_outcome::told(said));
        } else {
            show_zoom_feedback("could not export " + done.target);
            report(shown, command_outcome::told("could not export " + done.target, cell_flash::failed));
            view_.alert(unwritable(done.target, done.why));
        }
    }, why);
    if (!started) {
        view_.alert(unwritable(request->name, why));
        return {};
    }
    show_zoom_feedback("exporting " + request->name + " ...");
    // Journalled once the export has started, not when the file is complete.
    return command_outcome{}.journalled("export", cell.record->genome, request->name);
}

command_outcome gallery::open_zoom(gallery_cell& cell)
{
    if (!zoom_)
        return {};
    // Must come before the new picture is ordered: stop_growth copies the old finished picture
    // back into zoom_, and done later it could cover the new one.
    stop_growth();
    zoomed_from_ = &cell;
    pictures_.order({zoom_}, cell.record->genome, picture_kind::zoomed);
    view_.show_zoom();
    return command_outcome{}.journalled("zoom", cell.record->genome);
}

// Works as a toggle: a second call while the growth plays stops it. Otherwise the finished picture
// is set aside and the growth draws its frames over it in the cell's own raster.
command_outcome gallery::play_growth(gallery_cell& cell)
{
    if (growth_.playing()) {
        stop_growth();
        return {};
    }
    if (!cell.record || !cell.rendered)
        return {};
    raster_canvas& shown = cell.raster();
    // Three bytes a pixel, so a 200 x 100 raster keeps 60000 bytes. The casts make the product
    // std::size_t, where int could overflow for large rasters.
    grown_picture_.assign(shown.pixels(), shown.pixels() + std::size_t(shown.raster_width()) *
                                                           std::size_t(shown.raster_height()) * 3);
    gallery_cell* zoomed = &cell;
    const bool started = growth_.start(
        cell.record->genome, shown.raster_width(), shown.raster_height(), cell.background(), poster_,
        [zoomed](const std::vector<std::uint8_t>& pixels) {
            // Copies the whole frame with no bounds check, so a frame must not be larger than the
            // raster whose size was given to start.
            std::copy(pixels.begin(), pixels.end(), zoomed->raster().pixels());
            zoomed->show_changes();
        },
        [this] { grown_picture_.clear(); });
    if (!started)
        return command_outcome::told("cannot play the growth", cell_flash::failed);
    return {};
}

void gallery::stop_growth()
{
    if (!growth_.playing())
        return;
    // The growth is stopped before the copy below, so that no further frame is drawn over the
    // restored picture.
    growth_.stop();
    // The saved copy is empty once the growth has ended by itself, and then there is nothing to
    // put back.
    if (zoom_ && !grown_picture_.empty()) {
        std::copy(grown_picture_.begin(), grown_picture_.end(), zoom_->raster().pixels());
        zoom_->show_changes();
    }
    grown_picture_.clear();
}

command_outcome gallery::undo(gallery_cell& cell)
{
    std::optional<std::string> genome = undo_.take_shown_genome(cell);
    if (!genome) {
        command_outcome outcome = command_outcome::told("nothing to undo", cell_flash::failed);
        outcome.beep = beep_tone::error;
        return outcome;
    }
    // The outcome is built first because the next line moves the genome away.
    command_outcome outcome = command_outcome::told("undone").journalled("undo", *genome);
    pictures_.order({&cell}, std::move(*genome), picture_kind::undone);
    return outcome;
}

command_outcome gallery::toggle_lock(gallery_cell& cell)
{
    cell.locked = !cell.locked;
    // Locking drops a bred picture still due for this cell, so it keeps what it shows; unlocking
    // tells the cycle that a cell is available again.
    if (cell.locked)
        pictures_.abandon(cell, picture_kind::bred);
    else
        cycle_.cell_unlocked();
    cell.show_changes();
    return command_outcome::told(cell.locked ? "locked" : "unlocked")
        .journalled(cell.locked ? "lock" : "unlock", cell.record->genome);
}

command_outcome gallery::breed_generation()
{
    // Forgets the pair set by breed_from, so this generation is not tied to an earlier mating.
    mating_.reset();
    // The state has to be recorded before breed_generation starts changing it, or undo would have
    // nothing earlier to return to.
    if (cycle_.paused() && !cycle_.loading())
        record_before_change();
    if (!cycle_.breed_generation())
        return command_outcome::told("N breeds a generation while paused: press P first", cell_flash::failed);
    return {};
}

command_outcome gallery::remove_parent(gallery_cell& cell)
{
    const bool framed = cell.selected;
    const std::size_t removed = pool_.remove(cell.record->genome);
    // Either sign of parenthood is enough: a framed cell whose genome is not in the pool is still
    // accepted, and so is an unframed one whose genome is.
    if (!framed && removed == 0) {
        command_outcome outcome = command_outcome::told("not a parent", cell_flash::failed);
        outcome.beep = beep_tone::error;
        return outcome;
    }
    cell.selected = false;
    cell.show_changes();
    // mate looks for its partner among these clicks, so a cell removed as a parent must not stay
    // there.
    std::erase_if(recent_clicks_, [&](const click& clicked) { return clicked.cell == &cell; });
    pool_.chosen_by_user = true;
    return command_outcome::told("no longer a parent").journalled("unparent", cell.record->genome);
}

command_outcome gallery::mate(gallery_cell& cell)
{
    // Searches from the newest click backwards and passes over this cell: after clicks on A, B and
    // C, mating on C picks B.
    const auto other = std::find_if(recent_clicks_.rbegin(), recent_clicks_.rend(),
                                    [&](const click& clicked) { return clicked.cell != &cell; });
    if (other == recent_clicks_.rend()) {
        command_outcome outcome =
            command_outcome::told("nothing to mate with: click another picture first, then M here", cell_flash::failed);
        outcome.beep = beep_tone::error;
        return outcome;
    }
    // The partner as it was clicked; its cell stays beside the children while
    // it still shows it.
    const gallery_cell* partner = other->cell->record && other->cell->record->genome == other->genome ? other->cell : nullptr;
    return breed_from(cell, other->genome, partner);
}

// Shared by mate and the children of one parent. It refuses while a generation is running, queued
// or still has pictures due, then pauses the cycle and breeds a single generation from the pair. A
// null partner means no second cell is to be kept.
command_outcome gallery::breed_from(gallery_cell& cell, const std::string& partner_genome, const gallery_cell* partner)
{
    if (cycle_.loading())
        return {};
    if (cycle_.state() == cycle_state::generation || cycle_.generation_queued() || bred_pictures_pending()) {
        command_outcome outcome = command_outcome::told("a generation is still being bred", cell_flash::failed);
        outcome.beep = beep_tone::error;
        return outcome;
    }
    // Recorded before the pause, so that undoing the mating also brings back a cycle that was
    // running.
    record_before_change();
    if (!cycle_.paused())
        set_paused(true);
    mating_ = mating{cell.record->genome, partner_genome};
    cycle_.breed_generation();
    // The parents' cells are marked as kept once the generation has been started, so they stay
    // beside the children.
    generation_.keep(cell);
    if (partner)
        generation_.keep(*partner);
    show_title();
    // The partner cell tells two cells with equal genomes apart from a single parent: with a
    // partner the entry is "mate" even if both genomes match.
    return command_outcome{}.journalled(partner_genome == cell.record->genome && !partner ? "breed one" : "mate",
                                        cell.record->genome);
}

// Cells are saved in creation order and carry no other identity; step_through_history matches them
// to the grid by index, so both must use the same order.
gallery_state gallery::present_state() const
{
    gallery_state state;
    for (gallery_cell* cell : grid_.in_creation_order())
        state.cells.push_back({cell->record, cell->selected, cell->locked});
    state.pool = pool_.saved();
    state.paused = cycle_.paused();
    return state;
}

void gallery::record_before_change()
{
    // While a history step is being applied nothing is recorded, or the step would add itself to
    // the history.
    if (!stepping_history_)
        history_.record(present_state());
}

command_outcome gallery::step_through_history(bool back)
{
    if (visit_ || cycle_.loading()) {
        command_outcome outcome = command_outcome::told("Escape leaves the ancestry first", cell_flash::failed);
        outcome.beep = beep_tone::error;
        // The message fits only an open ancestry; during loading the step is dropped silently.
        return visit_ ? outcome : command_outcome{};
    }
    // The present state is handed over with each step, so that the opposite step can come back to
    // it.
    std::optional<gallery_state> wanted = back ? history_.undo(present_state()) : history_.redo(present_state());
    if (!wanted) {
        command_outcome outcome = command_outcome::told(back ? "no generation to undo" : "nothing to redo",
                                                        cell_flash::failed);
        outcome.beep = beep_tone::error;
        return outcome;
    }
    mating_.reset();
    cycle_.pause();  // a generation being bred gives way
    const std::vector<gallery_cell*>& cells = grid_.in_creation_order();
    for (std::size_t i = 0; i < cells.size() && i < wanted->cells.size(); ++i) {
        gallery_cell& cell = *cells[i];
        const gallery_state::cell& saved = wanted->cells[i];
        // Only cells whose genome differs are ordered again. A saved cell without a record leaves
        // the present picture alone, though its selection and lock are still restored.
        if (saved.record && (!cell.record || cell.record->genome != saved.record->genome))
            pictures_.order({&cell}, saved.record->genome, picture_kind::loaded);
        cell.selected = saved.selected;
        cell.locked = saved.locked;
        cell.show_changes();
    }
    pool_.restore(wanted->pool);
    stepping_history_ = true;  // a browse it ends is no change of its own
    set_paused(wanted->paused);
    stepping_history_ = false;
    return command_outcome::told(back ? "generation undone" : "generation redone");
}

command_outcome gallery::change_pace(bool slower)
{
    cycle_.pace = slower ? cycle_.pace.slower() : cycle_.pace.faster();
    // Called after the new pace is stored, so the cycle already sees it.
    cycle_.pace_changed();
    show_title();
    return {};
}
