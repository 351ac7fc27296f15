/*
 * Keeps one journal for the process and a registry of lineage nodes by genome text, both in glue.
 * The note hooks register nodes as genomes appear, and journal_action looks a node up and records
 * the action on it. A bred child takes two calls: journal_note_breeding remembers the parent for
 * the cell, and journal_note_bred uses it up. When working() finds that the journal has failed,
 * turn_off drops it with the registry, after which the note and action hooks return at once.
 */
#include "app/journal_glue.h"

#include "app/gallery_title.h"
#include "app/resume_state.h"
#include "journal/lineage_registry.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_map>

namespace {

constexpr double resume_save_interval = 10.0;  // seconds
// Past this many bytes of registered texts, the registry forgets what the
// gallery no longer holds.
constexpr std::size_t registry_budget = std::size_t{16} << 20;

struct journal_glue {
    std::unique_ptr<journal> open;
    std::string path;
    std::string off_reason;  // set when a journal asked for is off
    lineage_registry registry;
    std::size_t registry_limit = registry_budget;
    struct breeding {
        lineage_ptr parent;
        int edits;
    };
    std::unordered_map<const Boton*, breeding> breeding_parents;
    bool saving = false;  // the gallery is filled: its state is worth saving
};

journal_glue glue;

// Reached from a failed opening and from working(). The reason is set before the title is shown,
// since journal_title_notice tests it.
void turn_off(const std::string& why)
{
    glue.off_reason = why;
    std::fprintf(stderr, "florama: journal %s is off: %s\n", glue.path.c_str(), why.c_str());
    glue.open.reset();
    glue.registry.clear();
    glue.breeding_parents.clear();
    show_gallery_title();
}

// False, with the journal turned off, once the writer has failed.
bool working()
{
    if (!glue.open)
        return false;
    std::string failure = glue.open->failure();
    if (failure.empty())
        return true;
    turn_off(failure);
    return false;
}

void store(const lineage_ptr& node)
{
    if (glue.open)
        glue.open->store(node);
}

void forget_what_is_gone()
{
    if (glue.registry.bytes() <= glue.registry_limit)
        return;
    glue.registry.keep_only(live_lineage());
    // Twice what survived, but at least 16 MiB, so that a large live set is not pruned again at
    // each bred child: 10 MiB kept gives a limit of 20 MiB, 3 MiB kept gives 16 MiB.
    glue.registry_limit = std::max(registry_budget, 2 * glue.registry.bytes());
}

void save_resume_state_now()
{
    if (!glue.saving || !working())
        return;
    glue.open->save_state(snapshot_gallery());
}

void save_periodically(void*)
{
    save_resume_state_now();
    // Tested after the save, which may have turned the journal off. A timeout fires once per
    // arming, so not repeating it ends the periodic saves.
    if (glue.open)
        Fl::repeat_timeout(resume_save_interval, save_periodically);
}

}  // namespace

void open_journal(const std::string& path, const session_info& session)
{
    // Set before the opening because turn_off prints it. An empty path returns with no off_reason,
    // so the title shows no notice.
    glue.path = path;
    if (path.empty())
        return;
    try {
        glue.open = std::make_unique<journal>(path, session);
    } catch (const journal_error& error) {
        turn_off(error.what());
    }
}

journal* gallery_journal() { return working() ? glue.open.get() : nullptr; }

std::string journal_title_notice() { return glue.off_reason.empty() ? std::string() : " (journal off)"; }

void journal_note_random(std::string_view genome)
{
    if (!glue.open)
        return;
    genome_source source;
    source.origin = genome_origin::random;
    glue.registry.node_of(genome, source);
}

void journal_note_file_genome(std::string_view genome, const std::string& file, std::int64_t line, bool store_now)
{
    if (!glue.open)
        return;
    genome_source source;
    source.origin = genome_origin::file;
    source.file = file;
    source.line = line;
    const lineage_ptr node = glue.registry.node_of(genome, source);
    if (store_now)
        store(node);
}

void journal_note_pasted(std::string_view genome)
{
    if (!glue.open)
        return;
    genome_source source;
    source.origin = genome_origin::paste;
    glue.registry.node_of(genome, source);
}

void journal_note_breeding(const Boton& cell, std::string_view parent, int edits)
{
    if (!glue.open)
        return;
    // A second order for the same cell replaces the parent noted before.
    glue.breeding_parents[&cell] = {journal_node(parent), edits};
}

void journal_note_bred(const Boton& cell)
{
    if (!glue.open || !cell.record)
        return;
    // The entry is erased with its use, so it cannot serve a later child of the cell. Without an
    // entry the child is still registered, with a null parent and 0 edits.
    const auto found = glue.breeding_parents.find(&cell);
    lineage_ptr parent;
    int edits = 0;
    if (found != glue.breeding_parents.end()) {
        parent = std::move(found->second.parent);
        edits = found->second.edits;
        glue.breeding_parents.erase(found);
    }
    glue.registry.child_of(parent, cell.record->genome, edits, store);
    forget_what_is_gone();
}

void journal_action(const char* kind, std::string_view genome, const std::string& file)
{
    // Unlike the note hooks, this asks the writer for a failure. It does so before journal_node,
    // because turning the journal off clears the registry.
    if (!working())
        return;
    glue.open->record(kind, journal_node(genome), file);
}

void journal_adopt(const std::vector<lineage_ptr>& nodes)
{
    if (!glue.open)
        return;
    for (const lineage_ptr& node : nodes)
        glue.registry.adopt(node);
}

lineage_ptr journal_node(std::string_view genome)
{
    if (lineage_ptr known = glue.registry.find(genome))
        return known;
    return glue.registry.node_of(genome, genome_source{});
}

void start_resume_saves()
{
    glue.saving = true;
    if (glue.open)
        Fl::add_timeout(resume_save_interval, save_periodically);
}

void close_journal()
{
    if (!glue.open)
        return;
    // Has to precede the reset, as the snapshot is handed to the open journal.
    save_resume_state_now();
    glue.open.reset();  // writes what is queued and ends the session
}
