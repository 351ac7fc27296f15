/*
 * Opens SQLite connections to the journal, words their failures for the user and runs a
 * time-limited damage check. A path is first turned into a URI whose query part carries the access
 * mode, then opened, configured and probed with one read, so a bad file is refused here rather
 * than at a later query. Failures are thrown as exceptions whose type tells callers what went
 * wrong, while the damage check returns its finding as text. The connection returned is the
 * caller's to close.
 */
#include "journal/sql_statement.h"
#include "journal/sqlite_library.h"

#include "limits/input_limits.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

using journal_sql::exec;
using journal_sql::pragma_value;

namespace {

// `path` as an SQLite URI filename: bytes a URI gives a meaning to are
// escaped (%HH), so any file name opens as itself.
std::string uri_of(const std::string& path, journal_access access)
{
    std::string uri = "file:";
    for (const char c : path) {
        // Unsigned, because isalnum is undefined for negative values and a sign-extended byte
        // would print more than two hex digits. "a b?" becomes "a%20b%3F".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::strchr("/-._~", c)) {
            uri += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    // immutable=1 makes SQLite skip locking and change detection, so journal::read compares file
    // marks afterwards. Write access adds nothing.
    if (access == journal_access::read)
        uri += "?mode=ro";
    else if (access == journal_access::read_as_is)
        uri += "?mode=ro&immutable=1";
    return uri;
}

// quick_check's finding on one line: its lines joined by "; ", without the
// heading that names the database ("*** in database main ***").
std::string one_line(std::string_view found)
{
    std::string line;
    while (!found.empty()) {
        // Without a final newline, find gives npos; both min calls keep the cut inside the text.
        // "*** in database main ***\nA\nB" yields "A; B".
        const std::size_t end = std::min(found.find('\n'), found.size());
        const std::string_view part = found.substr(0, end);
        found.remove_prefix(std::min(end + 1, found.size()));
        const bool heading = part.size() >= 8 && part.substr(0, 4) == "*** " && part.substr(part.size() - 4) == " ***";
        if (part.empty() || heading)
            continue;
        line += (line.empty() ? "" : "; ") + std::string(part);
    }
    return line;
}

}  // namespace

sqlite3* open_journal_connection(const std::string& path, journal_access access)
{
    if (!sqlite_ready())
        throw journal_error("cannot open it: " + sqlite_missing());
    sqlite3* db = nullptr;
    const int flags = access == journal_access::write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    // NOMUTEX leaves out SQLite's per-connection lock, so two threads must never use the handle at
    // once; the journal hands it to its writer and closes it after the join.
    const int rc = sqlite3_open_v2(uri_of(path, access).c_str(), &db, flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // without one, only the code can be worded.
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        if (db && sqlite3_system_errno(db) != 0)
            why += std::string(" (") + std::strerror(sqlite3_system_errno(db)) + ")";
        sqlite3_close(db);
        throw journal_error("cannot open it: " + why);
    }
    sqlite3_busy_timeout(db, 5000);
    // Extended codes keep the primary code in the low byte, hence the 0xff masks: 778
    // (SQLITE_IOERR_WRITE) & 0xff is 10, SQLITE_IOERR.
    sqlite3_extended_result_codes(db, 1);
    try {
        // A file that is not a database says so at its first read.
        pragma_value(db, "SELECT count(*) FROM sqlite_schema");
        exec(db, "PRAGMA foreign_keys = ON");
        // A negative cache_size counts KiB instead of pages.
        exec(db, ("PRAGMA cache_size = -" + std::to_string(journal_page_cache_kib)).c_str());
    } catch (const journal_error& error) {
        // Read before the close, which ends the handle's life.
        const int code = sqlite3_errcode(db) & 0xff;
        sqlite3_close(db);
        if (code == SQLITE_NOTADB)
            throw journal_refusal("it is not an SQLite database");
        if (code == SQLITE_CORRUPT)
            throw journal_damaged(error.what());
        throw journal_error(std::string("cannot read it: ") + error.what());
    }
    return db;
}

std::string failure_reason(sqlite3* db)
{
    const int code = sqlite3_errcode(db) & 0xff;
    // For other codes the system error could be left over from an earlier failure.
    const int system = code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_CANTOPEN
                           ? sqlite3_system_errno(db)
                           : 0;
    // The journal constructor searches for this exact wording to throw journal_unwritable, so
    // change both together.
    if (code == SQLITE_FULL || system == ENOSPC || system == EDQUOT)
        return "the disk is full";
    if (code == SQLITE_CORRUPT)
        return std::string("it is damaged: ") + sqlite3_errmsg(db);
    std::string why = sqlite3_errmsg(db);
    if (system != 0)
        why += std::string(" (") + std::strerror(system) + ")";
    return why;
}

std::string journal_damage(sqlite3* db, std::chrono::milliseconds budget)
{
    using clock = std::chrono::steady_clock;
    clock::time_point deadline = clock::now() + budget;
    // Called every few thousand steps of the check: non-zero interrupts it.
    const auto past_deadline = [](void* end) -> int { return clock::now() > *static_cast<clock::time_point*>(end); };
    sqlite3_progress_handler(db, 10000, past_deadline, &deadline);
    std::string found;
    sqlite3_stmt* check = nullptr;
    // The argument 1 stops the check at its first problem.
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (text && std::string_view(text) != "ok")
            found = "it is damaged: " + one_line(text);
    } else if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) {
        found = failure_reason(db);
    }
    // Interrupted past the budget, or unable to run: nothing is known.
    sqlite3_finalize(check);
    // The handler points at the local deadline, so it must be gone before returning.
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    return found;
}
