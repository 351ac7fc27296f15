#include "journal/sql_statement.h"

namespace journal_sql {

void exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        sqlite3_free(message);
        throw journal_error(failure_reason(db));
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
        insert.bind_null(first + 3);
        insert.bind(first + 4, std::int64_t{source.edits_per_pass});
    } else {
        insert.bind_null(first + 3).bind_null(first + 4);
    }
}

}  // namespace journal_sql
