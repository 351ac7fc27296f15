// A genome's ancestry shown in the gallery, and the gallery given back
// (gallery.h: show_ancestry, leave_ancestry).
#include "app/gallery/gallery.h"

#include "app/workers/ancestry_reader.h"
#include "genome/codec.h"

#include <algorithm>
#include <cstdio>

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

command_outcome gallery::show_ancestry(gallery_cell& cell, bool of_second_parent)
{
    command_outcome cannot;
    cannot.beep = beep_tone::error;
    if (!journal_.working() || !cell.record || cycle_.loading() || ancestry_reading_)
        return cannot;
    const std::string genome = cell.record->genome;
    const std::int64_t id = journal_.store_ancestry_request(genome);
    if (id == 0)
        return cannot;
    // A second parent's ancestry is titled with the second parent.
    const auto opened = [this, genome, of_second_parent](ancestry_reading& read) {
        if (!of_second_parent) {
            open_ancestry(read, genome);
        } else if (read.line.empty() && read.failure.empty()) {
            ancestry_reading_ = false;
            command_outcome none = command_outcome::told("not a child of two", cell_flash::failed);
            none.beep = beep_tone::error;
            report(nullptr, none);
        } else {
            open_ancestry(read, read.line.empty() ? genome : read.line.front().text);
        }
    };
    if (!read_ancestry(journal_.path(), id, ancestry_depth, of_second_parent, poster_, opened))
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
    const auto whole_line = static_cast<std::size_t>(std::max<std::int64_t>(read.whole_line, 0));
    browser_.open(lines_of(read.line), short_name(genome), std::move(captions),
                  {whole_line, read.whole_line <= max_lineage_depth});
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
