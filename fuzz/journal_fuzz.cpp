// journal_fuzz.cpp - any file as the breeding journal, read and resumed from.
//
// The input is the whole journal file (the seeds are journals the gallery
// wrote). A reader checks it for damage, reads its saved gallery, lists its
// sessions and actions and follows the lineage of its newest genome, as
// --resume, the ancestry view and florama-tool do. The saved gallery must
// come back within the journal's bounds: every genome it names is one of its
// slots, texts and file names within their limits, the pool within its
// capacity, each cell's undo within what the gallery saves. Then a gallery's
// writer opens the file and, if it takes it, resumes from that state: an
// action on each of its genomes and a save of it must be written, unless the
// file turns out damaged or the disk full; a constraint of the schema broken
// by what was read back would be a fault.
#include "fuzz/fuzz_target.h"
#include "journal/journal.h"
#include "journal/journal_store.h"
#include "limits/input_limits.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// The genomes of a state acted on: enough to reach every kind of slot.
constexpr std::size_t genomes_acted_on = 64;

// A folder of this process for the journal and its -wal and -shm, removed
// at exit.
struct scratch {
    scratch() { std::filesystem::create_directories(folder); }
    ~scratch() { std::filesystem::remove_all(folder); }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("journal_fuzz." + std::to_string(getpid()));
};

const std::string& scratch_journal()
{
    static const scratch made;
    static const std::string path = (made.folder / "journal.sqlite").string();
    return path;
}

bool names_a_slot(std::int64_t index, const resume_state& state)
{
    return index >= -1 && index < static_cast<std::int64_t>(state.genomes.size());
}

void check_bounds(const resume_state& state)
{
    for (const resume_genome& g : state.genomes) {
        fuzz_require(g.text.size() <= journal_genome_text_limit, "a saved genome is within the text bound");
        fuzz_require(g.source.file.size() <= journal_file_name_limit, "a saved file name is within its bound");
        fuzz_require(names_a_slot(g.parent_slot, state), "a saved parent is a slot");
    }
    const std::uint64_t grid_cells = std::max<std::uint64_t>(1, std::uint64_t{state.columns} * state.rows);
    for (const resume_cell& cell : state.cells) {
        fuzz_require(names_a_slot(cell.genome, state), "a saved cell's genome is a slot");
        fuzz_require(cell.undo.size() <= undo_history_depth, "a saved undo history is within its depth");
        std::uint64_t bytes = 0;
        for (const std::int64_t slot : cell.undo) {
            fuzz_require(slot >= 0 && names_a_slot(slot, state), "a saved undo entry is a slot");
            bytes += state.genomes[static_cast<std::size_t>(slot)].text.size();
        }
        fuzz_require(bytes <= resume_undo_budget / grid_cells, "a saved undo history is within the budget");
    }
    fuzz_require(state.pool.size() <= std::max<std::size_t>(std::min(state.pool_capacity, max_pool_capacity), 1),
                 "the saved pool is within its capacity");
    for (const std::int64_t slot : state.pool)
        fuzz_require(slot >= 0 && names_a_slot(slot, state), "a saved pool entry is a slot");
    fuzz_require(names_a_slot(state.zoom, state), "the saved zoom genome is a slot");
    fuzz_require(state.replacement_order.empty() || state.replacement_order.size() == state.cells.size(),
                 "the saved replacement order covers every cell or none");
}

// What --resume, the ancestry view and florama-tool read; the saved state.
std::optional<resume_state> read_as_readers_do(const std::string& path)
{
    std::optional<resume_state> state;
    try {
        journal::read(path, [&](sqlite3* db) {
            journal_damage(db);
            state = latest_resume_state(db);
            sessions(db);
            const std::vector<action_row> actions = recent_actions(db, 10);
            for (const action_row& action : actions)
                for (const ancestor& a : lineage(db, action.genome, 100))
                    fuzz_require(a.text.size() <= journal_genome_text_limit, "an ancestor is within the text bound");
            if (!actions.empty())
                measure_lineage(db, actions.back().genome);
        });
    } catch (const journal_error&) {
        return std::nullopt;
    }
    return state;
}

// The gallery of `state`, as a resumed gallery saves it.
gallery_snapshot snapshot_of(const resume_state& state, const std::vector<lineage_ptr>& nodes)
{
    const auto node = [&](std::int64_t slot) { return slot >= 0 ? nodes[static_cast<std::size_t>(slot)] : nullptr; };
    gallery_snapshot snapshot;
    static_cast<gallery_settings&>(snapshot) = state;
    for (const resume_cell& cell : state.cells) {
        gallery_snapshot::cell saved{node(cell.genome), cell.selected, cell.locked, {}};
        for (const std::int64_t slot : cell.undo)
            saved.undo.push_back(node(slot));
        snapshot.cells.push_back(std::move(saved));
    }
    snapshot.zoom = node(state.zoom);
    for (const std::int64_t slot : state.pool)
        snapshot.pool.push_back(node(slot));
    return snapshot;
}

void resume_as_the_gallery_does(const std::string& path, const resume_state& state)
{
    std::optional<journal> writer;
    try {
        writer.emplace(path, session_info{});
    } catch (const journal_error&) {
        return;  // refused, damaged or unwritable: said by the gallery, nothing written
    }
    const std::vector<lineage_ptr> nodes = nodes_of(state);
    for (std::size_t i = 0; i < nodes.size() && i < genomes_acted_on; ++i)
        writer->record("click", nodes[i]);
    writer->save_state(snapshot_of(state, nodes));
    writer->flush();
    const std::string failure = writer->failure();
    fuzz_require(failure.find("constraint failed") == std::string::npos,
                 "what a resumed gallery writes keeps the journal's constraints");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = scratch_journal();
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::optional<resume_state> state = read_as_readers_do(path);
    if (state)
        check_bounds(*state);
    resume_as_the_gallery_does(path, state ? *state : resume_state{});
    if (const std::optional<resume_state> saved = read_as_readers_do(path))
        check_bounds(*saved);
    return 0;
}
