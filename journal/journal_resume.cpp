#include "journal/sql_statement.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>

using journal_sql::bind_source;
using journal_sql::bounded_bytes;
using journal_sql::source_of;
using journal_sql::statement;
using journal_sql::within;

void save_resume_state(sqlite3* db, std::int64_t session, const resume_state& state)
{
    // What this session saved before goes (every row of it, even where a
    // damaged journal lacks its head), and so does what other sessions left
    // that --resume can no longer pick, this save being newer: the states
    // of ended sessions and those not saved for a minute (a running gallery
    // saves far more often).
    statement obsolete(db, R"sql(
SELECT resume.session FROM resume JOIN session ON session.id = resume.session
WHERE resume.session <> ?1 AND (session.ended IS NOT NULL OR resume.saved < ?2 - 60))sql");
    obsolete.bind(1, session).bind(2, state.saved);
    std::vector<std::int64_t> forgotten{session};
    while (obsolete.step())
        forgotten.push_back(obsolete.integer(0));
    for (const std::int64_t gone : forgotten)
        for (const char* table : {"resume_genome", "resume_cell", "resume_undo", "resume_pool", "resume"}) {
            statement forget(db, ("DELETE FROM " + std::string(table) + " WHERE session = ?1").c_str());
            forget.bind(1, gone).run();
        }
    statement head(db, R"sql(
INSERT INTO resume (session, saved, columns, rows, pool_capacity, cycle_time, edits_per_pass, paused,
                    replacement_position, zoom_slot)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))sql");
    head.bind(1, session).bind(2, state.saved).bind(3, std::int64_t{state.columns}).bind(4, std::int64_t{state.rows});
    head.bind(5, std::int64_t{state.pool_capacity}).bind(6, state.cycle_time);
    head.bind(7, std::int64_t{state.edits_per_pass}).bind(8, std::int64_t{state.paused});
    head.bind(9, std::int64_t{state.replacement_position});
    if (state.zoom >= 0)
        head.bind(10, state.zoom);
    else
        head.bind_null(10);
    head.run();

    statement genome(db, R"sql(
INSERT INTO resume_genome (session, slot, text, origin, file, line, parent, edits_per_pass, stored_id, parent_slot,
                           second_parent)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11))sql");
    for (std::size_t slot = 0; slot < state.genomes.size(); ++slot) {
        const resume_genome& g = state.genomes[slot];
        genome.bind(1, session).bind(2, static_cast<std::int64_t>(slot));
        // A stored genome's text is in `genome` already.
        if (g.stored_id > 0)
            genome.bind_null(3);
        else
            genome.bind_blob(3, g.text);
        bind_source(genome, 4, g.source);
        if (g.stored_id > 0)
            genome.bind(9, g.stored_id);
        else
            genome.bind_null(9);
        if (g.parent_slot >= 0)
            genome.bind(10, g.parent_slot);
        else
            genome.bind_null(10);
        if (g.source.origin == genome_origin::bred && g.source.second_parent > 0)
            genome.bind(11, g.source.second_parent);
        else
            genome.bind_null(11);
        genome.run();
    }
    std::vector<std::int64_t> rank(state.cells.size(), -1);
    for (std::size_t r = 0; r < state.replacement_order.size(); ++r)
        if (state.replacement_order[r] < rank.size())
            rank[state.replacement_order[r]] = static_cast<std::int64_t>(r);
    statement cell(db, R"sql(
INSERT INTO resume_cell (session, position, slot, selected, locked, replacement_rank)
VALUES (?1, ?2, ?3, ?4, ?5, ?6))sql");
    statement undo(db, "INSERT INTO resume_undo (session, position, depth, slot) VALUES (?1, ?2, ?3, ?4)");
    for (std::size_t i = 0; i < state.cells.size(); ++i) {
        const resume_cell& c = state.cells[i];
        cell.bind(1, session).bind(2, static_cast<std::int64_t>(i));
        if (c.genome >= 0)
            cell.bind(3, c.genome);
        else
            cell.bind_null(3);
        cell.bind(4, std::int64_t{c.selected}).bind(5, std::int64_t{c.locked});
        if (rank[i] >= 0)
            cell.bind(6, rank[i]);
        else
            cell.bind_null(6);
        cell.run();
        for (std::size_t d = 0; d < c.undo.size(); ++d)
            undo.bind(1, session).bind(2, static_cast<std::int64_t>(i)).bind(3, static_cast<std::int64_t>(d))
                .bind(4, c.undo[d])
                .run();
    }
    statement pool(db, "INSERT INTO resume_pool (session, position, slot) VALUES (?1, ?2, ?3)");
    for (std::size_t p = 0; p < state.pool.size(); ++p)
        pool.bind(1, session).bind(2, static_cast<std::int64_t>(p)).bind(3, state.pool[p]).run();
}

namespace {

// The saved state's genomes as read: each slot's index in state.genomes, and
// each stored genome's, so that slots naming one stored genome share it.
struct slot_reading {
    std::unordered_map<std::int64_t, std::int64_t> index_of_slot;    // -1: left out
    std::unordered_map<std::int64_t, std::int64_t> index_of_stored;  // -1: left out
    std::vector<std::int64_t> parent_slots;                          // as saved, by index

    // The index of a slot named in `column` of `row`; -1 for none, or for a
    // slot that is not there or was left out.
    std::int64_t index(const statement& row, int column) const
    {
        if (row.null(column))
            return -1;
        const auto found = index_of_slot.find(row.integer(column));
        return found == index_of_slot.end() ? -1 : found->second;
    }
};

// Reads the genomes `session` saved into `state`. A value past its bound
// (limits/input_limits.h) is left out, as a paste of it would be. A slot
// naming a genome the journal does not hold keeps its own text if it has
// one and is left out otherwise, and a parent the journal does not hold is
// forgotten: a genome the gallery writes later names only genomes there.
slot_reading read_genomes(sqlite3* db, std::int64_t session, resume_state& state)
{
    slot_reading read;
    statement genomes(db, ("SELECT slot, " + within("text", journal_genome_text_limit) + ", length(text), origin, " +
                           within("file", journal_file_name_limit) +
                           ", line, parent, edits_per_pass, stored_id, parent_slot, " +
                           (journal_sql::pragma_value(db, "PRAGMA user_version") >= 3 ? "second_parent " : "NULL ") +
                           "FROM resume_genome WHERE session = ?1 ORDER BY slot")
                              .c_str());
    statement stored(db, ("SELECT " + within("text", journal_genome_text_limit) +
                          ", length(text) FROM genome WHERE id = ?1")
                             .c_str());
    statement held(db, "SELECT count(*) FROM genome WHERE id = ?1");
    genomes.bind(1, session);
    while (genomes.step()) {
        const std::int64_t slot = genomes.integer(0);
        if (read.index_of_slot.count(slot))
            continue;
        std::int64_t& index = read.index_of_slot[slot];
        index = -1;
        const std::int64_t stored_id = genomes.null(8) ? 0 : genomes.integer(8);
        if (stored_id > 0) {
            if (const auto known = read.index_of_stored.find(stored_id); known != read.index_of_stored.end()) {
                index = known->second;
                continue;
            }
        }
        resume_genome g{{}, source_of(genomes, 3, 4, 5, 6, 7), 0, -1};
        std::optional<std::string> text = bounded_bytes(genomes, 1, 2, journal_genome_text_limit);
        if (stored_id > 0) {
            stored.bind(1, stored_id);
            if (stored.step()) {
                text = bounded_bytes(stored, 0, 1, journal_genome_text_limit);
                g.stored_id = stored_id;
            } else if (genomes.null(2)) {
                text.reset();
            }
            stored.reset();
        }
        if (!text) {
            if (g.stored_id > 0)
                read.index_of_stored.emplace(g.stored_id, -1);
            continue;
        }
        if (g.source.origin == genome_origin::bred)
            g.source.second_parent = genomes.integer(10);
        for (std::int64_t* parent : {&g.source.parent, &g.source.second_parent})
            if (*parent > 0) {
                held.bind(1, *parent);
                if (held.step() && held.integer(0) == 0)
                    *parent = 0;
                held.reset();
            }
        g.text = std::move(*text);
        index = static_cast<std::int64_t>(state.genomes.size());
        if (g.stored_id > 0)
            read.index_of_stored.emplace(g.stored_id, index);
        read.parent_slots.push_back(genomes.null(9) ? -1 : genomes.integer(9));
        state.genomes.push_back(std::move(g));
    }
    for (std::size_t i = 0; i < state.genomes.size(); ++i) {
        const auto parent = read.index_of_slot.find(read.parent_slots[i]);
        const bool named = read.parent_slots[i] >= 0 && parent != read.index_of_slot.end();
        state.genomes[i].parent_slot = named ? parent->second : -1;
    }
    return read;
}

// Keeps of each cell's undo history the newest entries within the bounds
// the gallery saves by (limits/input_limits.h): resume_undo_budget shared
// evenly between the saved grid's cells, and undo_history_depth.
void bound_undo(resume_state& state)
{
    const std::uint64_t grid_cells = std::max<std::uint64_t>(1, std::uint64_t{state.columns} * state.rows);
    const std::uint64_t bytes_per_cell = resume_undo_budget / grid_cells;
    for (resume_cell& cell : state.cells) {
        std::uint64_t bytes = 0;
        auto first = cell.undo.end();
        const auto depth_reached = [&] { return cell.undo.end() - first >= std::ptrdiff_t{undo_history_depth}; };
        while (first != cell.undo.begin() && !depth_reached()) {
            const std::uint64_t size = state.genomes[static_cast<std::size_t>(*std::prev(first))].text.size();
            if (bytes + size > bytes_per_cell)
                break;
            bytes += size;
            --first;
        }
        cell.undo.erase(cell.undo.begin(), first);
    }
}

}  // namespace

std::optional<resume_state> latest_resume_state(sqlite3* db)
{
    statement head(db, R"sql(
SELECT session, saved, columns, rows, pool_capacity, cycle_time, edits_per_pass, paused, replacement_position,
       zoom_slot
FROM resume ORDER BY saved DESC, session DESC LIMIT 1)sql");
    if (!head.step())
        return std::nullopt;
    resume_state state;
    const std::int64_t session = head.integer(0);
    state.saved = head.real(1);
    state.columns = static_cast<std::uint32_t>(head.integer(2));
    state.rows = static_cast<std::uint32_t>(head.integer(3));
    state.pool_capacity = static_cast<std::uint32_t>(head.integer(4));
    state.cycle_time = head.real(5);
    state.edits_per_pass = static_cast<int>(head.integer(6));
    state.paused = head.integer(7) != 0;
    state.replacement_position = static_cast<std::uint32_t>(head.integer(8));
    const slot_reading slots = read_genomes(db, session, state);
    state.zoom = slots.index(head, 9);

    statement cells(db, R"sql(
SELECT slot, selected, locked, replacement_rank FROM resume_cell WHERE session = ?1 ORDER BY position)sql");
    cells.bind(1, session);
    std::vector<std::pair<std::int64_t, std::uint32_t>> ranked;
    while (cells.step()) {
        const auto position = static_cast<std::uint32_t>(state.cells.size());
        state.cells.push_back({slots.index(cells, 0), cells.integer(1) != 0, cells.integer(2) != 0, {}});
        if (!cells.null(3))
            ranked.emplace_back(cells.integer(3), position);
    }
    std::sort(ranked.begin(), ranked.end());
    if (ranked.size() == state.cells.size())
        for (const auto& [rank, position] : ranked)
            state.replacement_order.push_back(position);
    statement undo(db, "SELECT position, slot FROM resume_undo WHERE session = ?1 ORDER BY position, depth");
    undo.bind(1, session);
    while (undo.step()) {
        const std::int64_t position = undo.integer(0);
        const std::int64_t slot = slots.index(undo, 1);
        if (position >= 0 && position < static_cast<std::int64_t>(state.cells.size()) && slot >= 0)
            state.cells[static_cast<std::size_t>(position)].undo.push_back(slot);
    }
    bound_undo(state);
    // The newest entries the capacity holds (within max_pool_capacity); an
    // empty pool is seeded with one past it.
    statement pool(db, "SELECT slot FROM resume_pool WHERE session = ?1 ORDER BY position DESC");
    pool.bind(1, session);
    const std::size_t pool_bound = std::max<std::size_t>(std::min(state.pool_capacity, max_pool_capacity), 1);
    while (state.pool.size() < pool_bound && pool.step())
        if (const std::int64_t slot = slots.index(pool, 0); slot >= 0)
            state.pool.push_back(slot);
    std::reverse(state.pool.begin(), state.pool.end());
    return state;
}
