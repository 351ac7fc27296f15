// sql_statement.h - the journal's prepared statements and the helpers its
// tables share: running a statement and reading its columns, and the
// columns that say where a genome came from (genome and resume_genome hold
// the same five: origin, file, line, parent, edits_per_pass).
//
// Every failure throws as throw_failure says. For the
// journal's own .cpp files only; callers use journal_store.h.
#pragma once

#include "journal/journal_store.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace journal_sql {

// Throws the last failure on `db`: journal_damaged when SQLite found the
// file damaged, journal_error otherwise, in failure_reason's words.
[[noreturn]] void throw_failure(sqlite3* db);

// One prepared statement, finalized at the end of its scope.
class statement {
public:
    statement(sqlite3* db, const char* sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            fail();
    }
    ~statement() { sqlite3_finalize(stmt_); }
    statement(const statement&) = delete;
    statement& operator=(const statement&) = delete;

    statement& bind(int i, std::int64_t value) { return check(sqlite3_bind_int64(stmt_, i, value)); }
    statement& bind(int i, double value) { return check(sqlite3_bind_double(stmt_, i, value)); }
    statement& bind_text(int i, std::string_view text)
    {
        return check(sqlite3_bind_text64(stmt_, i, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    // Genome texts are any bytes: stored as blobs, compared byte for byte.
    statement& bind_blob(int i, std::string_view bytes)
    {
        // A zero-length blob, not NULL, for the empty genome.
        return check(sqlite3_bind_blob64(stmt_, i, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    }
    statement& bind_null(int i) { return check(sqlite3_bind_null(stmt_, i)); }

    // True while a row is there.
    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    void run()
    {
        step();
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    void reset()
    {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }
    bool null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::size_t size(int column) const
    {
        sqlite3_column_blob(stmt_, column);  // a text is measured in bytes, as bytes() reads it
        return static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
    }
    std::string bytes(int column) const
    {
        const void* data = sqlite3_column_blob(stmt_, column);
        const int size = sqlite3_column_bytes(stmt_, column);
        return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
    }

private:
    statement& check(int rc)
    {
        if (rc != SQLITE_OK)
            fail();
        return *this;
    }
    [[noreturn]] void fail() { throw_failure(db_); }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs `sql` (any number of statements, no rows wanted).
void exec(sqlite3* db, const char* sql);
// The first column of the first row of `pragma` (any query), 0 when none.
std::int64_t pragma_value(sqlite3* db, const char* pragma);
// A column's bytes, "" for NULL.
std::string sql_text(const statement& row, int column);
// The SQL of `column`'s value when it is at most `limit` bytes long, NULL
// otherwise: a longer blob is never loaded.
std::string within(const char* column, std::size_t limit);
// The bytes in `value` (a column of within()) whose length is in `length`:
// "" when the value is NULL, none when it is longer than `limit`.
std::optional<std::string> bounded_bytes(const statement& row, int value, int length, std::size_t limit);
// A genome's origin read from the row's five columns at these indexes.
genome_source source_of(const statement& row, int origin, int file, int line, int parent, int edits);
// Binds `source` to the five parameters from `first` on, NULL where the
// origin has no such value.
void bind_source(statement& insert, int first, const genome_source& source);

}  // namespace journal_sql
