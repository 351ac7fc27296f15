/*
 * Helpers that turn SQLite failures into the journal's exceptions and move genome origins and
 * size-limited values between rows and C++ values. A query selects a column through within
 * together with its length, and bounded_bytes then interprets the pair; bind_source and source_of
 * write and read the same five origin values.
 */
#include "journal/sql_statement.h"

namespace journal_sql {

void throw_failure(sqlite3* db)
{
    // The mask reduces an extended result code to its primary one, so that every kind of
    // corruption matches.
    if ((sqlite3_errcode(db) & 0xff) == SQLITE_CORRUPT)
        throw journal_damaged(failure_reason(db));
    throw journal_error(failure_reason(db));
}

void exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        sqlite3_free(message);
        throw_failure(db);
    }
}

std::int64_t pragma_value(sqlite3* db, const char* pragma)
{
    statement query(db, pragma);
    return query.step() ? query.integer(0) : 0;
}

std::string sql_text(const statement& row, int column)
{
    return row.null(column) ? std::string() : row.bytes(column);
}

std::string within(const char* column, std::size_t limit)
{
    // Without an ELSE, a value over the limit gives NULL just as a NULL column does; only the
    // separately selected length tells them apart.
    const std::string name = column;
    return "CASE WHEN length(" + name + ") <= " + std::to_string(limit) + " THEN " + name + " END";
}

std::optional<std::string> bounded_bytes(const statement& row, int value, int length, std::size_t limit)
{
    // With a limit of 10, a 12-byte blob arrives as NULL with length 12 and gives none, while a
    // text of six two-byte characters passes within() and is stopped by its size of 12.
    if (row.null(length))
        return std::string();
    // A text's length counts characters, which may be fewer than its bytes.
    if (row.null(value) || row.size(value) > limit)
        return std::nullopt;
    return row.bytes(value);
}

genome_source source_of(const statement& row, int origin, int file, int line, int parent, int edits)
{
    genome_source source;
    source.origin = origin_from_name(sql_text(row, origin));
    source.file = sql_text(row, file);
    source.line = row.integer(line);
    source.parent = row.integer(parent);
    source.edits_per_pass = static_cast<int>(row.integer(edits));
    return source;
}

void bind_source(statement& insert, int first, const genome_source& source)
{
    insert.bind_text(first, origin_name(source.origin));
    if (source.origin == genome_origin::file) {
        insert.bind_text(first + 1, source.file);
        insert.bind(first + 2, source.line);
    } else {
        insert.bind_null(first + 1).bind_null(first + 2);
    }
    if (source.origin == genome_origin::bred && source.parent > 0) {
        insert.bind(first + 3, source.parent);
        insert.bind(first + 4, std::int64_t{source.edits_per_pass});
    } else if (source.origin == genome_origin::bred) {
        // A parent without a journal id is written as NULL, not 0, and the edits are still kept.
        insert.bind_null(first + 3);
        insert.bind(first + 4, std::int64_t{source.edits_per_pass});
    } else {
        insert.bind_null(first + 3).bind_null(first + 4);
    }
}

}  // namespace journal_sql
