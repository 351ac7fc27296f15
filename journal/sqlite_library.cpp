/*
 * Turns one macro list of SQLite functions into two things: a forwarder for each entry, and the
 * array of names that the readiness check looks up. Because both come from the same list, a
 * function added there is forwarded and checked alike. Callers run the check first, since a
 * forwarder that cannot find its function aborts the process. The check and the forwarders share
 * one library object, so libsqlite3 is opened at most once through it.
 */
#include "journal/sqlite_library.h"

#include "libraries/library_on_demand.h"

#include <sqlite3.h>

namespace {

// Constant initialisation only stores the two strings; dlopen waits for the first has(), symbol()
// or missing(). The object is therefore usable even from another file's static initialisers.
constinit on_demand_library sqlite{"libsqlite3.so.0", "SQLite"};

}  // namespace

// Every SQLite function the journal calls: result, name, parameters, arguments.
#define SQLITE_FUNCTIONS(X) \
    X(int, sqlite3_bind_blob64, \
      (sqlite3_stmt * statement, int index, const void* data, sqlite3_uint64 size, void (*destructor)(void*)), \
      (statement, index, data, size, destructor)) \
    X(int, sqlite3_bind_double, (sqlite3_stmt * statement, int index, double value), (statement, index, value)) \
    X(int, sqlite3_bind_int64, (sqlite3_stmt * statement, int index, sqlite3_int64 value), (statement, index, value)) \
    X(int, sqlite3_bind_null, (sqlite3_stmt * statement, int index), (statement, index)) \
    X(int, sqlite3_bind_text64, \
      (sqlite3_stmt * statement, int index, const char* text, sqlite3_uint64 size, void (*destructor)(void*), \
       unsigned char encoding), \
      (statement, index, text, size, destructor, encoding)) \
    X(int, sqlite3_busy_timeout, (sqlite3 * db, int milliseconds), (db, milliseconds)) \
    X(int, sqlite3_clear_bindings, (sqlite3_stmt * statement), (statement)) \
    X(int, sqlite3_close, (sqlite3 * db), (db)) \
    X(const void*, sqlite3_column_blob, (sqlite3_stmt * statement, int column), (statement, column)) \
    X(int, sqlite3_column_bytes, (sqlite3_stmt * statement, int column), (statement, column)) \
    X(double, sqlite3_column_double, (sqlite3_stmt * statement, int column), (statement, column)) \
    X(sqlite3_int64, sqlite3_column_int64, (sqlite3_stmt * statement, int column), (statement, column)) \
    X(const unsigned char*, sqlite3_column_text, (sqlite3_stmt * statement, int column), (statement, column)) \
    X(int, sqlite3_column_type, (sqlite3_stmt * statement, int column), (statement, column)) \
    X(int, sqlite3_db_readonly, (sqlite3 * db, const char* name), (db, name)) \
    X(int, sqlite3_errcode, (sqlite3 * db), (db)) \
    X(const char*, sqlite3_errmsg, (sqlite3 * db), (db)) \
    X(const char*, sqlite3_errstr, (int code), (code)) \
    X(int, sqlite3_exec, \
      (sqlite3 * db, const char* sql, int (*callback)(void*, int, char**, char**), void* context, char** error), \
      (db, sql, callback, context, error)) \
    X(int, sqlite3_extended_result_codes, (sqlite3 * db, int on), (db, on)) \
    X(int, sqlite3_finalize, (sqlite3_stmt * statement), (statement)) \
    X(void, sqlite3_free, (void* memory), (memory)) \
    X(sqlite3_int64, sqlite3_last_insert_rowid, (sqlite3 * db), (db)) \
    X(int, sqlite3_open_v2, (const char* name, sqlite3** db, int flags, const char* vfs), (name, db, flags, vfs)) \
    X(int, sqlite3_prepare_v2, \
      (sqlite3 * db, const char* sql, int size, sqlite3_stmt** statement, const char** tail), \
      (db, sql, size, statement, tail)) \
    X(void, sqlite3_progress_handler, (sqlite3 * db, int steps, int (*handler)(void*), void* context), \
      (db, steps, handler, context)) \
    X(int, sqlite3_reset, (sqlite3_stmt * statement), (statement)) \
    X(int, sqlite3_step, (sqlite3_stmt * statement), (statement)) \
    X(int, sqlite3_system_errno, (sqlite3 * db), (db))

// Puts the library object in front of an entry's four parts. The parentheses around parameters and
// arguments keep their inner commas from splitting them.
#define SQLITE_FORWARD(...) ON_DEMAND_FORWARD(sqlite, __VA_ARGS__)
// Stays outside the unnamed namespace, which would give the forwarders internal linkage and hide
// them from other files.
SQLITE_FUNCTIONS(SQLITE_FORWARD)

bool sqlite_ready()
{
    // The result is kept for the life of the process, failure included, so a library installed
    // later is noticed only after a restart. The list expands to "sqlite3_bind_blob64",
    // "sqlite3_bind_double", and so on; its trailing comma is legal in a braced list.
    static const bool ready = sqlite.has({SQLITE_FUNCTIONS(ON_DEMAND_NAME)});
    return ready;
}

// Meaningful only after sqlite_ready() returned false: whenever the library opens, the text says
// functions are lacking, without looking any up.
std::string sqlite_missing() { return sqlite.missing(); }
