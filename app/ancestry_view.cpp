#include "app/ancestry_view.h"

#include "app/application.h"
#include "app/genome_browser.h"
#include "app/journal_glue.h"
#include "genome/codec.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <cstdio>
#include <memory>

namespace {

// The generations shown at most: a few tens of MiB of genomes.
constexpr std::int64_t ancestry_depth = 100000;

// How the title names a genome: its encoded line, cut after a dozen symbols.
std::string short_name(const std::string& genome)
{
    constexpr std::size_t shown = 13;  // "@" and 12 symbols
    const std::string line = encode_genome(genome);
    return line.size() <= shown ? line : line.substr(0, shown) + "\u2026";
}

// The ancestry as genome file lines: raw where the genome can be a line as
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

bool show_ancestry(Boton& cell)
{
    journal* open = gallery_journal();
    if (!open || !cell.record || app.cycle.busy) {
        fl_beep(FL_BEEP_ERROR);
        return false;
    }
    const lineage_ptr node = journal_node(cell.record->genome);
    open->record("ancestry", node);
    open->flush();
    std::vector<ancestor> line;
    try {
        if (const std::int64_t id = node->id.load())
            journal::read(open->path(), [&](sqlite3* db) { line = lineage(db, id, ancestry_depth); });
    } catch (const journal_error& error) {
        std::fprintf(stderr, "florama: cannot read the journal %s: %s\n", open->path().c_str(), error.what());
    }
    // Four GiB of ancestry would not fit the lines' 32-bit starts; no
    // lineage comes near it, but a hostile journal is not trusted.
    std::size_t bytes = 0;
    for (const ancestor& a : line)
        bytes += a.text.size() * 2 + 2;
    if (line.empty() || bytes >= (std::size_t{1} << 32)) {
        fl_beep(FL_BEEP_ERROR);
        return false;
    }
    std::vector<lineage_ptr> nodes;
    for (const ancestor& a : line)
        nodes.push_back(std::make_shared<lineage_node>(a.text, a.source, nullptr, a.id));
    journal_adopt(nodes);
    if (cell.zoom)
        cell.window()->hide();
    browse_ancestry(lines_of(line), short_name(line.front().text));
    return true;
}
