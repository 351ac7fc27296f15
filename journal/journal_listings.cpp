/*
 * Reads sessions and recent actions from an open journal into vectors of rows. Each function runs
 * one SELECT and fills its rows by column number, so the column list and those numbers must change
 * together.
 */
#include "journal/sql_statement.h"

#include <utility>

using journal_sql::sql_text;
using journal_sql::statement;
using journal_sql::within;

std::vector<session_row> sessions(sqlite3* db)
{
    statement query(db, ("SELECT id, started, ended, pid, prefs, seed, shuffle_seed, " +
                         within("genome_file", journal_file_name_limit) +
                         ", (SELECT count(*) FROM action WHERE action.session = session.id) FROM session ORDER BY id")
                            .c_str());
    std::vector<session_row> rows;
    while (query.step()) {
        session_row row;
        row.id = query.integer(0);
        row.started = query.real(1);
        // add_session leaves `ended` NULL and end_session fills it in, so a session without an end
        // keeps the member's default.
        if (!query.null(2))
            row.ended = query.real(2);
        row.pid = query.integer(3);
        row.prefs = query.bytes(4);
        row.seed = query.integer(5);
        row.shuffle_seed = query.integer(6);
        row.genome_file = sql_text(query, 7);
        row.actions = query.integer(8);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<action_row> recent_actions(sqlite3* db, std::int64_t count)
{
    // The inner query picks the newest, the outer one restores rising order: of ids 1 to 9 with
    // count 3 it returns 7, 8, 9.
    statement query(db, ("SELECT id, session, time, kind, genome, " + within("file", journal_file_name_limit) +
                         " FROM (SELECT * FROM action ORDER BY id DESC LIMIT ?1) ORDER BY id")
                            .c_str());
    query.bind(1, count);
    std::vector<action_row> rows;
    while (query.step())
        rows.push_back({query.integer(0), query.integer(1), query.real(2), query.bytes(3), query.integer(4),
                        sql_text(query, 5)});
    return rows;
}
