#include "journal/sql_statement.h"

#include <algorithm>
#include <utility>

using journal_sql::bind_source;
using journal_sql::source_of;
using journal_sql::statement;

void save_resume_state(sqlite3* db, std::int64_t session, const resume_state& state)
{
    // What this session saved before goes, and so does what other sessions
    // left that --resume can no longer pick, this save being newer: the
    // states of ended sessions and those not saved for a minute (a running
    // gallery saves far more often).
    statement obsolete(db, R"sql(
SELECT resume.session FROM resume JOIN session ON session.id = resume.session
WHERE resume.session = ?1 OR session.ended IS NOT NULL OR resume.saved < ?2 - 60)sql");
    obsolete.bind(1, session).bind(2, state.saved);
    std::vector<std::int64_t> forgotten;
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
INSERT INTO resume_genome (session, slot, text, origin, file, line, parent, edits_per_pass, stored_id, parent_slot)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))sql");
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
    state.zoom = head.null(9) ? -1 : head.integer(9);

    statement genomes(db, R"sql(
SELECT coalesce(resume_genome.text, genome.text, x''), resume_genome.origin, resume_genome.file, resume_genome.line,
       resume_genome.parent, resume_genome.edits_per_pass, resume_genome.stored_id, resume_genome.parent_slot
FROM resume_genome LEFT JOIN genome ON genome.id = resume_genome.stored_id
WHERE resume_genome.session = ?1 ORDER BY resume_genome.slot)sql");
    genomes.bind(1, session);
    while (genomes.step()) {
        resume_genome g{genomes.bytes(0), source_of(genomes, 1, 2, 3, 4, 5), genomes.integer(6),
                        genomes.null(7) ? -1 : genomes.integer(7)};
        state.genomes.push_back(std::move(g));
    }
    const auto slot_or_none = [&](const statement& row, int column) -> std::int64_t {
        if (row.null(column))
            return -1;
        const std::int64_t slot = row.integer(column);
        return slot >= 0 && slot < static_cast<std::int64_t>(state.genomes.size()) ? slot : -1;
    };
    statement cells(db, R"sql(
SELECT slot, selected, locked, replacement_rank FROM resume_cell WHERE session = ?1 ORDER BY position)sql");
    cells.bind(1, session);
    std::vector<std::pair<std::int64_t, std::uint32_t>> ranked;
    while (cells.step()) {
        const auto position = static_cast<std::uint32_t>(state.cells.size());
        state.cells.push_back({slot_or_none(cells, 0), cells.integer(1) != 0, cells.integer(2) != 0, {}});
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
        const std::int64_t slot = slot_or_none(undo, 1);
        if (position >= 0 && position < static_cast<std::int64_t>(state.cells.size()) && slot >= 0)
            state.cells[static_cast<std::size_t>(position)].undo.push_back(slot);
    }
    statement pool(db, "SELECT slot FROM resume_pool WHERE session = ?1 ORDER BY position");
    pool.bind(1, session);
    while (pool.step())
        if (const std::int64_t slot = slot_or_none(pool, 0); slot >= 0)
            state.pool.push_back(slot);
    if (state.zoom >= static_cast<std::int64_t>(state.genomes.size()))
        state.zoom = -1;
    return state;
}
