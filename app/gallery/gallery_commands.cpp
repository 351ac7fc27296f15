// The commands of command_table.h, each returning what it did for `report`.
#include "app/gallery/gallery.h"

#include "app/gallery/dropped_files.h"
#include "app/workers/ancestry_reader.h"
#include "export/picture_genomes.h"
#include "genome/codec.h"
#include "genome/genome_file.h"
#include "genome/genome_line.h"
#include "export/ppm.h"
#include "app/settings/pictures_folder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// How the title names a genome: its encoded line, cut after a dozen symbols.
std::string short_name(const std::string& genome)
{
    constexpr std::size_t shown = 13;  // "@" and 12 symbols
    const std::string line = encode_genome(genome);
    return line.size() <= shown ? line : line.substr(0, shown) + "\u2026";
}

// An ancestry as genome file lines: raw where the genome can be a line as
// it is, else encoded.
genome_lines lines_of(const std::vector<ancestor>& line)
{
    genome_lines lines;
    for (const ancestor& a : line) {
        lines.starts.push_back(static_cast<std::uint32_t>(lines.text.size()));
        const bool raw = !a.text.empty() && a.text.front() != '@' && a.text.find('\n') == std::string::npos;
        lines.text += raw ? a.text : encode_genome(a.text);
        lines.text += '\n';
    }
    return lines;
}

}  // namespace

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
        if (!cycle_.loading())
            set_paused(!cycle_.paused());
        return true;
    case command::breed_generation:
        outcome = breed_generation();
        break;
    case command::toggle_lock:
        outcome = toggle_lock(cell);
        break;
    case command::show_ancestry:
        outcome = show_ancestry(cell);
        break;
    case command::undo:
        outcome = undo(cell);
        break;
    case command::weaker_mutation:
    case command::stronger_mutation:
        breeding_.change_mutation_strength(what == command::stronger_mutation);
        show_title();
        return true;
    case command::slower:
    case command::faster:
        outcome = change_pace(what == command::slower);
        break;
    case command::next_page:
    case command::previous_page:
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
    }
    report(&cell, outcome);
    return true;
}

void gallery::paste(gallery_cell& cell, std::string_view text)
{
    const std::vector<std::string> paths = file_paths_in(text);
    if (!paths.empty() && std::all_of(paths.begin(), paths.end(), [](const std::string& path) {
            return picture_file_kind_at(path).has_value();
        })) {
        paste_files(cell, paths);
        return;
    }
    std::string genome = decode_genome(text);
    journal_.note_pasted(genome);
    pictures_.order({&cell}, std::move(genome), picture_kind::pasted);
    report(&cell, command_outcome::told("pasted"));
}

void gallery::drop(gallery_cell& cell, std::string_view text)
{
    const std::vector<std::string> paths = file_paths_in(text);
    if (paths.empty())
        paste(cell, text);
    else
        paste_files(cell, paths);
}

void gallery::paste_files(gallery_cell& cell, const std::vector<std::string>& paths)
{
    // The cells from this one on, in replacement order; the zoom cell alone.
    std::vector<gallery_cell*> targets{&cell};
    if (!cell.zoom) {
        const std::vector<gallery_cell*>& order = grid_.replacement_order();
        const auto from = std::find(order.begin(), order.end(), &cell);
        if (from != order.end()) {
            targets.assign(from, order.end());
            targets.insert(targets.end(), order.begin(), from);
        }
    }
    std::size_t filled = 0;
    std::string last_name;
    for (const std::string& path : paths) {
        const std::string name = std::filesystem::path(path).filename().string();
        std::string why;
        const std::optional<std::vector<std::string>> genomes = genomes_in_picture_file(path, &why);
        if (!genomes) {
            report(&cell, command_outcome::told(name + ": " + why, cell_flash::failed));
            continue;
        }
        for (const std::string& genome : *genomes) {
            if (filled == targets.size())
                break;
            journal_.note_pasted(genome, name);
            pictures_.order({targets[filled++]}, genome, picture_kind::pasted);
        }
        last_name = name;
    }
    if (filled == 1)
        report(&cell, command_outcome::told("pasted " + last_name));
    else if (filled > 1)
        report(&cell, command_outcome::told("pasted " + std::to_string(filled) + " genomes"));
}

std::string gallery::outgoing_line(const gallery_cell& cell, const std::string& done_to) const
{
    genome_line line = line_for_genome(cell.record->genome);
    if (!line.loss.empty())
        std::fprintf(stderr, "florama: genome %s %s\n", done_to.c_str(), line.loss.c_str());
    return std::move(line.text);
}

std::string gallery::unwritable(const std::string& path, std::error_code why) const
{
    return "No pude escribir el archivo.\n" + path + ": " + why.message();
}

command_outcome gallery::copy(gallery_cell& cell)
{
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

command_outcome gallery::export_picture(gallery_cell& cell)
{
    const std::optional<std::string> answer = view_.ask(prompt_naming_folder(export_prompt, pictures_folder_));
    if (!answer)
        return {};
    const std::optional<export_request> request = parse_export_answer(*answer);
    if (!request) {
        view_.alert(accepted_export_names);
        return {};
    }
    if (exports_.running()) {
        view_.alert("An export is still being written; press E again when it is done.");
        return {};
    }
    if (!cell.record)
        return {};
    const int zoom_side = cell.raster().raster_width();
    const int side = request->side.value_or(request->animation ? std::min(zoom_side, max_animation_side)
                                            : request->format == picture_format::png ? default_png_export_side
                                                                                     : zoom_side);
    std::error_code why;
    gallery_cell* shown = &cell;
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
    return command_outcome{}.journalled("export", cell.record->genome, request->name);
}

command_outcome gallery::open_zoom(gallery_cell& cell)
{
    if (!zoom_)
        return {};
    stop_growth();
    pictures_.order({zoom_}, cell.record->genome, picture_kind::zoomed);
    view_.show_zoom();
    return command_outcome{}.journalled("zoom", cell.record->genome);
}

command_outcome gallery::play_growth(gallery_cell& cell)
{
    if (growth_.playing()) {
        stop_growth();
        return {};
    }
    if (!cell.record || !cell.rendered)
        return {};
    raster_canvas& shown = cell.raster();
    grown_picture_.assign(shown.pixels(), shown.pixels() + std::size_t(shown.raster_width()) *
                                                           std::size_t(shown.raster_height()) * 3);
    gallery_cell* zoomed = &cell;
    const bool started = growth_.start(
        cell.record->genome, shown.raster_width(), shown.raster_height(), cell.background(), poster_,
        [zoomed](const std::vector<std::uint8_t>& pixels) {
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
    growth_.stop();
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
    command_outcome outcome = command_outcome::told("undone").journalled("undo", *genome);
    pictures_.order({&cell}, std::move(*genome), picture_kind::undone);
    return outcome;
}

command_outcome gallery::toggle_lock(gallery_cell& cell)
{
    cell.locked = !cell.locked;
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
    if (!cycle_.paused())
        return command_outcome::told("N breeds a generation while paused: press P first", cell_flash::failed);
    cycle_.breed_generation();
    return {};
}

command_outcome gallery::change_pace(bool slower)
{
    const double cells = static_cast<double>(std::max<std::size_t>(grid_.size(), 1));
    cycle_.cell_interval = next_cycle_time(cycle_.cell_interval * cells, slower) / cells;
    cycle_.pace_changed();
    show_title();
    return {};
}

command_outcome gallery::show_ancestry(gallery_cell& cell)
{
    command_outcome cannot;
    cannot.beep = beep_tone::error;
    if (!journal_.working() || !cell.record || cycle_.loading() || ancestry_reading_)
        return cannot;
    const std::string genome = cell.record->genome;
    const std::int64_t id = journal_.store_ancestry_request(genome);
    if (id == 0)
        return cannot;
    if (!read_ancestry(journal_.path(), id, ancestry_depth, poster_,
                       [this, genome](ancestry_reading& read) { open_ancestry(read, genome); }))
        return cannot;
    ancestry_reading_ = true;
    if (cell.zoom)
        view_.hide_zoom();
    return {};
}

void gallery::open_ancestry(ancestry_reading& read, const std::string& genome)
{
    ancestry_reading_ = false;
    if (!read.failure.empty())
        std::fprintf(stderr, "florama: cannot read the journal %s: %s\n", journal_.path().c_str(),
                     read.failure.c_str());
    // Four GiB of ancestry would not fit the lines' 32-bit starts; no
    // lineage comes near it, but a hostile journal is not trusted.
    std::size_t bytes = 0;
    for (const ancestor& a : read.line)
        bytes += a.text.size() * 2 + 2;
    if (read.line.empty() || bytes >= (std::size_t{1} << 32) || cycle_.loading()) {
        view_.beep(beep_tone::error);
        return;
    }
    std::vector<lineage_ptr> nodes;
    std::vector<std::string> captions;
    for (std::size_t i = 0; i < read.line.size(); ++i) {
        const ancestor& a = read.line[i];
        nodes.push_back(std::make_shared<lineage_node>(a.text, a.source, nullptr, a.id));
        captions.push_back("generation " + std::to_string(i + 1) + " \u00b7 " + origin_text(a.source));
    }
    journal_.adopt(nodes);
    if (!visit_) {
        gallery_visit visit{{}, cycle_.paused()};
        for (gallery_cell* cell : grid_.in_creation_order()) {
            if (cell->locked || !cell->record)
                continue;
            const auto& history = undo_.genomes_of(*cell);
            visit.cells.push_back({cell, cell->record->genome, cell->selected, {history.begin(), history.end()}});
            // U over the cell brings its own picture back, even after P.
            undo_.remember_shown_genome(*cell);
        }
        if (visit.cells.empty()) {
            view_.beep(beep_tone::error);
            return;
        }
        visit_ = std::move(visit);
    }
    browser_.open(lines_of(read.line), short_name(genome), std::move(captions));
    show_page(0);
    if (!read.broken.empty())
        report(nullptr, command_outcome::told(read.broken, cell_flash::failed));
}

bool gallery::leave_ancestry()
{
    if (!visit_)
        return false;
    const gallery_visit visit = std::move(*visit_);
    visit_.reset();
    browser_.close();
    for (const visited_cell& kept : visit.cells) {
        pictures_.order({kept.cell}, kept.genome, picture_kind::loaded);
        kept.cell->selected = kept.selected;
        kept.cell->caption.clear();
        undo_.restore(*kept.cell, kept.undo);
    }
    if (visit.was_paused)
        show_title();
    else
        set_paused(false);
    return true;
}
