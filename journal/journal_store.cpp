/*
 * Keeps genomes, sessions, actions and resumable gallery states in one SQLite file. A connection
 * is opened first, then prepare_schema creates or upgrades the tables for a writer, or
 * check_schema confirms them for a reader; the remaining functions take that connection and keep
 * no state of their own. They run their SQL through a small statement wrapper that turns SQLite
 * failures into journal_error, worded by failure_reason. Genomes are stored once per text and
 * point to their parents by id, which the lineage queries follow. A resume state is spread over
 * five tables tied together by slot numbers and rebuilt from them.
 */
#include "journal/journal_store.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// One prepared statement, finalized at the end of its scope.
class statement {
public:
    // When preparing fails, SQLite leaves stmt_ null, so throwing from here leaks nothing although
    // the destructor will not run.
    statement(sqlite3* db, const char* sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            fail();
    }
    ~statement() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same sqlite3_stmt twice.
    statement(const statement&) = delete;
    statement& operator=(const statement&) = delete;

    // Parameters count from 1, while the columns read below count from 0. Each bind returns the
    // statement itself so that calls can be chained.
    statement& bind(int i, std::int64_t value) { return check(sqlite3_bind_int64(stmt_, i, value)); }
    statement& bind(int i, double value) { return check(sqlite3_bind_double(stmt_, i, value)); }
    statement& bind_text(int i, std::string_view text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the view need not outlive this
        // call.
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
        // Anything but a row or a normal end throws, so a caller's loop that ends on false has
        // seen the complete result.
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    // For statements whose rows don't matter. Resetting and unbinding afterwards lets one prepared
    // insert serve a whole loop, and no value of one row can slip into the next. If step throws,
    // the reset is skipped and the statement can only be destroyed.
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

    // SQLite reads NULL as 0 here, which source_of relies on; callers that must tell the two apart
    // ask null() first.
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }
    bool null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::string bytes(int column) const
    {
        // The blob is fetched before its size, the order SQLite asks for, since fetching may
        // convert the value. A zero-length blob comes back as a null pointer and so gives an empty
        // string, as NULL does.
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
    // Reads the connection's latest error, so it must run before another call on that connection
    // replaces it.
    [[noreturn]] void fail() { throw journal_error(failure_reason(db_)); }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocated this message and the caller has to free it; the text thrown comes from
        // the connection instead, so that all errors are worded alike.
        sqlite3_free(message);
        throw journal_error(failure_reason(db));
    }
}

std::int64_t pragma_value(sqlite3* db, const char* pragma)
{
    statement query(db, pragma);
    return query.step() ? query.integer(0) : 0;
}

// Version 1, from an empty database.
constexpr const char* schema_v1 = R"sql(
CREATE TABLE session (
  id INTEGER PRIMARY KEY,
  started REAL NOT NULL,
  ended REAL,
  pid INTEGER NOT NULL,
  prefs TEXT NOT NULL,
  seed INTEGER NOT NULL,
  shuffle_seed INTEGER NOT NULL,
  genome_file TEXT NOT NULL
);
CREATE TABLE genome (
  id INTEGER PRIMARY KEY,
  hash INTEGER NOT NULL,
  text BLOB NOT NULL,
  origin TEXT NOT NULL CHECK (origin IN ('unknown', 'random', 'file', 'paste', 'bred')),
  file TEXT,
  line INTEGER,
  parent INTEGER REFERENCES genome (id) CHECK (parent < id),
  edits_per_pass INTEGER,
  session INTEGER REFERENCES session (id),
  stored REAL NOT NULL
);
CREATE INDEX genome_by_hash ON genome (hash);
CREATE INDEX genome_by_parent ON genome (parent);
CREATE TABLE action (
  id INTEGER PRIMARY KEY,
  session INTEGER NOT NULL REFERENCES session (id),
  time REAL NOT NULL,
  kind TEXT NOT NULL,
  genome INTEGER NOT NULL REFERENCES genome (id),
  file TEXT
);
CREATE INDEX action_by_genome ON action (genome);
CREATE TABLE resume (
  session INTEGER PRIMARY KEY REFERENCES session (id),
  saved REAL NOT NULL,
  columns INTEGER NOT NULL,
  rows INTEGER NOT NULL,
  pool_capacity INTEGER NOT NULL,
  cycle_time REAL NOT NULL,
  edits_per_pass INTEGER NOT NULL,
  paused INTEGER NOT NULL,
  replacement_position INTEGER NOT NULL,
  zoom_slot INTEGER
);
CREATE INDEX resume_by_time ON resume (saved);
CREATE TABLE resume_genome (
  session INTEGER NOT NULL,
  slot INTEGER NOT NULL,
  text BLOB,
  origin TEXT NOT NULL,
  file TEXT,
  line INTEGER,
  parent INTEGER,
  edits_per_pass INTEGER,
  stored_id INTEGER,
  parent_slot INTEGER,
  PRIMARY KEY (session, slot)
) WITHOUT ROWID;
CREATE TABLE resume_cell (
  session INTEGER NOT NULL,
  position INTEGER NOT NULL,
  slot INTEGER,
  selected INTEGER NOT NULL,
  locked INTEGER NOT NULL,
  replacement_rank INTEGER,
  PRIMARY KEY (session, position)
) WITHOUT ROWID;
CREATE TABLE resume_undo (
  session INTEGER NOT NULL,
  position INTEGER NOT NULL,
  depth INTEGER NOT NULL,
  slot INTEGER NOT NULL,
  PRIMARY KEY (session, position, depth)
) WITHOUT ROWID;
CREATE TABLE resume_pool (
  session INTEGER NOT NULL,
  position INTEGER NOT NULL,
  slot INTEGER NOT NULL,
  PRIMARY KEY (session, position)
) WITHOUT ROWID;
)sql";

// upgrades[v] turns version v into version v + 1; upgrades[0] makes the
// schema in an empty database. A later version appends its step here (say
// "ALTER TABLE action ADD COLUMN x INTEGER DEFAULT 0") and raises
// schema_version; existing journals are upgraded on their next opening.
constexpr const char* upgrades[] = {schema_v1};
// prepare_schema indexes upgrades with every version below schema_version, so a missing step must
// stop the build rather than be read past the end.
static_assert(std::size(upgrades) == schema_version);

// sqlite_schema holds a row for each table, index, view and trigger, so a count of zero means
// nothing has been created yet.
bool has_objects(sqlite3* db) { return pragma_value(db, "SELECT count(*) FROM sqlite_schema") > 0; }

// Throws unless the database is ours (or `empty_is_ours` and empty) and not
// newer than this program; returns its version.
std::int64_t ours_version(sqlite3* db, bool empty_is_ours)
{
    const std::int64_t application = pragma_value(db, "PRAGMA application_id");
    const std::int64_t version = pragma_value(db, "PRAGMA user_version");
    if (application != journal_application_id) {
        // SQLite gives a new database 0 for both numbers, so 0, 0 and no objects is a fresh file.
        // Version 0 then makes prepare_schema start at upgrades[0]. A file with tables but no
        // application id belongs to someone else.
        if (application == 0 && version == 0 && !has_objects(db) && empty_is_ours)
            return 0;
        throw journal_refusal("it is an SQLite database of another program, not a Florama journal");
    }
    if (version > schema_version)
        throw journal_refusal("its schema version " + std::to_string(version) + " is newer than this program's (" +
                            std::to_string(schema_version) + ")");
    return version;
}

// Optional text columns are NULL in the tables and empty strings in memory.
std::string sql_text(const statement& row, int column)
{
    return row.null(column) ? std::string() : row.bytes(column);
}

// Takes column numbers because its two callers select the same fields at different places. NULL
// line, parent and edits become 0, so a parent of 0 stands for none, matching the test in
// bind_source.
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

// Fills five parameters in a row from `first`: origin, file, line, parent, edits per pass.
// store_genome passes 3 and so fills 3 to 7, save_resume_state passes 4 and fills 4 to 8; their
// column lists must keep this order. Fields that don't belong to the origin are stored as NULL
// whatever the source holds.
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

}  // namespace

std::string origin_text(const genome_source& source)
{
    switch (source.origin) {
    case genome_origin::file:
        return "from " + source.file + " line " + std::to_string(source.line);
    case genome_origin::bred:
        return "bred, " + std::to_string(source.edits_per_pass) + " edits per pass";
    case genome_origin::random:
        return "random";
    case genome_origin::paste:
        return "pasted";
    case genome_origin::unknown:
        break;
    }
    return "origin unknown";
}

// These words are stored in the journal and listed in the CHECK on genome.origin. Changing one
// here alone would make inserts fail and old rows read back as unknown.
const char* origin_name(genome_origin origin)
{
    switch (origin) {
    case genome_origin::random:
        return "random";
    case genome_origin::file:
        return "file";
    case genome_origin::paste:
        return "paste";
    case genome_origin::bred:
        return "bred";
    case genome_origin::unknown:
        break;
    }
    return "unknown";
}

// Compares with origin_name so that the spellings exist in one place. A new origin must be added
// to this list too, or it reads back as unknown, as does any unrecognised word.
genome_origin origin_from_name(std::string_view name)
{
    for (genome_origin origin :
         {genome_origin::random, genome_origin::file, genome_origin::paste, genome_origin::bred})
        if (name == origin_name(origin))
            return origin;
    return genome_origin::unknown;
}

namespace {

// `path` as an SQLite URI filename: bytes a URI gives a meaning to are
// escaped (%HH), so any file name opens as itself.
std::string uri_of(const std::string& path, journal_access access)
{
    std::string uri = "file:";
    for (const char c : path) {
        // isalnum is undefined for negative values, which a plain char may have for bytes above
        // 127.
        const auto byte = static_cast<unsigned char>(c);
        // The slash stays as it is to keep directories apart. A '?' left alone would start the
        // URI's parameters and a '#' its fragment: "a b?.db" becomes "file:a%20b%3F.db".
        if (std::isalnum(byte) || std::strchr("/-._~", c)) {
            uri += c;
        } else {
            // Room for '%', two hex digits and the terminating zero.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    if (access == journal_access::read)
        uri += "?mode=ro";
    else if (access == journal_access::read_as_is)
        uri += "?mode=ro&immutable=1";
    return uri;
}

}  // namespace

// Returns an open connection that the caller must close; on each throwing path it is closed here.
// The schema is not looked at yet, beyond proving that it can be read.
sqlite3* open_journal_connection(const std::string& path, journal_access access)
{
    sqlite3* db = nullptr;
    const int flags = access == journal_access::write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    // SQLITE_OPEN_URI is needed for the "file:" form and its parameters to be understood. With
    // SQLITE_OPEN_NOMUTEX, SQLite does not serialize calls, so two threads must not use the
    // connection at the same time.
    const int rc = sqlite3_open_v2(uri_of(path, access).c_str(), &db, flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed; it is null only when SQLite could not allocate it. The message is copied before
        // the close frees it.
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        if (db && sqlite3_system_errno(db) != 0)
            why += std::string(" (") + std::strerror(sqlite3_system_errno(db)) + ")";
        sqlite3_close(db);
        throw journal_error("cannot open it: " + why);
    }
    // Waits up to five seconds for another connection's lock before reporting the journal as busy.
    sqlite3_busy_timeout(db, 5000);
    // Extended codes carry detail in their upper bits, which is why comparisons with primary codes
    // mask with 0xff: SQLITE_IOERR_WRITE, 778, becomes 10, SQLITE_IOERR.
    sqlite3_extended_result_codes(db, 1);
    try {
        // A file that is not a database says so at its first read.
        pragma_value(db, "SELECT count(*) FROM sqlite_schema");
        // SQLite keeps this setting per connection, so it is made at every opening; the REFERENCES
        // clauses are enforced only while it is on.
        exec(db, "PRAGMA foreign_keys = ON");
    } catch (const journal_error& error) {
        // The code has to be read before the close, which ends the handle's life.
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

// Describes the connection's last failure; call it before anything else uses the connection. An
// exceeded disk quota is reported as a full disk.
std::string failure_reason(sqlite3* db)
{
    const int code = sqlite3_errcode(db) & 0xff;
    // The system error number is asked for only after failures that come from the operating
    // system; for other codes it could be left over from something earlier.
    const int system = code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_CANTOPEN
                           ? sqlite3_system_errno(db)
                           : 0;
    if (code == SQLITE_FULL || system == ENOSPC || system == EDQUOT)
        return "the disk is full";
    if (code == SQLITE_CORRUPT)
        return std::string("it is damaged: ") + sqlite3_errmsg(db);
    std::string why = sqlite3_errmsg(db);
    if (system != 0)
        why += std::string(" (") + std::strerror(system) + ")";
    return why;
}

// Looks for damage for at most about `budget`. An empty result means that none was found in that
// time, not that the journal is sound.
std::string journal_damage(sqlite3* db, std::chrono::milliseconds budget)
{
    using clock = std::chrono::steady_clock;
    clock::time_point deadline = clock::now() + budget;
    // Called every few thousand steps of the check: non-zero interrupts it.
    const auto past_deadline = [](void* end) -> int { return clock::now() > *static_cast<clock::time_point*>(end); };
    // The handler keeps a pointer to the local deadline, so it must be removed before this
    // function returns.
    sqlite3_progress_handler(db, 10000, past_deadline, &deadline);
    std::string found;
    sqlite3_stmt* check = nullptr;
    // quick_check(1) stops at the first problem and yields a single row, "ok" when there is none.
    // A failure to prepare stays in rc and is judged below together with failures of the step.
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        // The text belongs to the statement, so it is copied into `found` before the finalize.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (text && std::string_view(text) != "ok")
            found = std::string("it is damaged: ") + text;
    } else if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) {
        found = failure_reason(db);
    }
    // Interrupted past the budget, or unable to run: nothing is known.
    sqlite3_finalize(check);
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    return found;
}

void prepare_schema(sqlite3* db)
{
    // Refusals come before any write, so a foreign file stays as it was.
    std::int64_t version = ours_version(db, true);
    try {
        if (version > 0 || has_objects(db)) {
            // Ours already: WAL is a property of the file, set at creation.
        } else {
            // SQLite cannot change the journal mode inside a transaction, so this comes before the
            // one below.
            exec(db, "PRAGMA journal_mode = WAL");
        }
        // Unlike WAL this belongs to the connection, so it is set before the early return. In WAL
        // mode NORMAL may lose the latest commits in a power failure but keeps the database
        // consistent.
        exec(db, "PRAGMA synchronous = NORMAL");
        if (version == schema_version)
            return;
        in_transaction(db, [&] {
            // Checked again under the write lock: another gallery may have
            // created or upgraded the journal meanwhile.
            version = ours_version(db, true);
            // A new file starts at version 0 and runs upgrades[0]; a journal already brought up to
            // date by someone else skips the loop.
            for (; version < schema_version; ++version)
                exec(db, upgrades[version]);
            // Both numbers live in the database header and are written in the same transaction as
            // the tables, so a rollback leaves neither a stamped file without tables nor tables
            // without a stamp.
            exec(db, ("PRAGMA application_id = " + std::to_string(journal_application_id)).c_str());
            exec(db, ("PRAGMA user_version = " + std::to_string(schema_version)).c_str());
        });
    } catch (const journal_refusal&) {
        // A refusal keeps its own type and wording, without the "cannot write it" prefix.
        throw;
    } catch (const journal_error& error) {
        throw journal_error(std::string("cannot write it: ") + error.what());
    }
}

// For connections that only read: it changes nothing, and refuses an empty database as well as an
// older or newer schema.
void check_schema(sqlite3* db)
{
    if (ours_version(db, false) < schema_version)
        throw journal_refusal("it is a journal of an older schema, upgraded at the gallery's next start");
}

// 64-bit FNV-1a, wrapping on overflow as unsigned arithmetic does. The values are stored in
// genome.hash, so any change to the function would hide existing genomes from find_genome and
// store them again.
std::uint64_t genome_hash(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
        // The cast keeps bytes above 127 from being sign-extended over the upper bits of the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

// The hash goes through the index to a few candidates, and comparing the text then rules out
// collisions. The text must be bound as a blob, because SQLite never treats a blob and a text
// value as equal.
std::optional<std::int64_t> find_genome(sqlite3* db, std::string_view text)
{
    statement query(db, "SELECT id FROM genome WHERE hash = ?1 AND text = ?2");
    // SQLite integers are signed, so the hash is stored and looked up through the same cast; large
    // values appear negative.
    query.bind(1, static_cast<std::int64_t>(genome_hash(text))).bind_blob(2, text);
    if (query.step())
        return query.integer(0);
    return std::nullopt;
}

// Returns the id of the row holding this text, adding one only if there is none. The first source
// wins: for a known text the source, session and time passed here are ignored. Since
// genome_by_hash is not unique, this look-up alone prevents duplicates. A parent must be stored
// before its child, as the table demands an existing, smaller id.
std::int64_t store_genome(sqlite3* db, std::string_view text, const genome_source& source, std::int64_t session,
                          double time)
{
    if (const auto found = find_genome(db, text))
        return *found;
    statement insert(db,
                     "INSERT INTO genome (hash, text, origin, file, line, parent, edits_per_pass, session, stored) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    insert.bind(1, static_cast<std::int64_t>(genome_hash(text))).bind_blob(2, text);
    bind_source(insert, 3, source);
    // Without a session the column is NULL, because 0 would be checked against the session table.
    if (session > 0)
        insert.bind(8, session);
    else
        insert.bind_null(8);
    insert.bind(9, time);
    insert.run();
    // The id column is the table's rowid, so this is the new genome's id; SQLite tracks it per
    // connection.
    return sqlite3_last_insert_rowid(db);
}

// `ended` stays NULL until end_session, which marks the session as still open or cut short.
std::int64_t add_session(sqlite3* db, const session_info& info)
{
    statement insert(db,
                     "INSERT INTO session (started, pid, prefs, seed, shuffle_seed, genome_file) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    insert.bind(1, info.started).bind(2, info.pid).bind_text(3, info.prefs).bind(4, info.seed);
    insert.bind(5, info.shuffle_seed).bind_text(6, info.genome_file);
    insert.run();
    return sqlite3_last_insert_rowid(db);
}

// Once this is set, the next save by any session drops this session's resume state. An unknown id
// changes no row and raises no error.
void end_session(sqlite3* db, std::int64_t session, double ended)
{
    statement update(db, "UPDATE session SET ended = ?2 WHERE id = ?1");
    update.bind(1, session).bind(2, ended).run();
}

// Session and genome must both be stored already, or the foreign keys reject the row. An empty
// file name is kept as NULL.
void add_action(sqlite3* db, std::int64_t session, double time, std::string_view kind, std::int64_t genome,
                std::string_view file)
{
    statement insert(db, "INSERT INTO action (session, time, kind, genome, file) VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.bind(1, session).bind(2, time).bind_text(3, kind).bind(4, genome);
    if (file.empty())
        insert.bind_null(5);
    else
        insert.bind_text(5, file);
    insert.run();
}

// `up`: genome ?1 and its ancestors, with their generation (0: ?1 itself),
// at most ?2 generations back, while each parent is older than its child.
const std::string ancestors_of_id = R"sql(
WITH RECURSIVE up (id, generation) AS (
  SELECT id, 0 FROM genome WHERE id = ?1
  UNION ALL
  SELECT genome.parent, up.generation + 1 FROM up JOIN genome ON genome.id = up.id
  WHERE genome.parent IS NOT NULL AND genome.parent < up.id AND up.generation < ?2
)
)sql";

// Returns the genome itself first, then its parent and so on back; an unknown id gives an empty
// vector. Depth 0 is the genome alone, 1 adds its parent, and a negative or too large depth means
// max_lineage_depth.
std::vector<ancestor> lineage(sqlite3* db, std::int64_t id, std::int64_t depth)
{
    statement query(db, (ancestors_of_id + R"sql(
SELECT genome.id, genome.text, genome.origin, genome.file, genome.line, genome.parent, genome.edits_per_pass
FROM up JOIN genome ON genome.id = up.id ORDER BY up.generation)sql").c_str());
    query.bind(1, id).bind(2, depth < 0 || depth > max_lineage_depth ? max_lineage_depth : depth);
    std::vector<ancestor> found;
    while (query.step())
        found.push_back({query.integer(0), query.bytes(1), source_of(query, 2, 3, 4, 5, 6)});
    return found;
}

// Counts the genome and its ancestors, then tells why the line ended. The table's CHECK keeps a
// parent's id below its child's, so a break shows up only where a row got past that rule.
lineage_extent measure_lineage(sqlite3* db, std::int64_t id)
{
    lineage_extent extent;
    statement walk(db, (ancestors_of_id + R"sql(
SELECT count(*), (SELECT up.id FROM up ORDER BY up.generation DESC LIMIT 1) FROM up)sql").c_str());
    walk.bind(1, id).bind(2, max_lineage_depth);
    // count(*) yields a row even for an unknown id; the NULL oldest id then tells that nothing was
    // walked.
    if (!walk.step() || walk.null(1))
        return extent;
    extent.length = walk.integer(0);
    const std::int64_t oldest = walk.integer(1);
    statement parent(db, "SELECT parent FROM genome WHERE id = ?1");
    parent.bind(1, oldest);
    // The walk follows only parents with a smaller id. A smaller parent here therefore means the
    // depth limit stopped it, and a parent equal or larger is a break.
    if (!parent.step() || parent.null(0) || parent.integer(0) < oldest)
        return extent;  // an origin, or the depth bound reached
    extent.broken_at = oldest;
    extent.broken_parent = parent.integer(0);
    // The parent's own line, followed the same way, comes back to `oldest`
    // when the parents make a loop.
    statement back(db, (ancestors_of_id + "SELECT count(*) FROM up WHERE id = ?3").c_str());
    // If #5 names #9 as parent, the first walk stops at #5. Walking from #9, whose parent is #5,
    // reaches #5 again, so the two form a loop; if #9 had no parent, the line would merely be
    // broken.
    back.bind(1, extent.broken_parent).bind(2, max_lineage_depth).bind(3, oldest);
    extent.loops = extent.broken_parent == oldest || (back.step() && back.integer(0) > 0);
    return extent;
}

// Only meaningful for an extent in which measure_lineage has set broken_at and broken_parent.
std::string broken_lineage_text(const lineage_extent& extent)
{
    const std::string at = "#" + std::to_string(extent.broken_at);
    const std::string parent = "#" + std::to_string(extent.broken_parent);
    if (extent.loops)
        return "the lineage loops back on itself: the parent of " + at + " is " + parent +
               ", which descends from it; the line ends at " + at;
    return "the lineage is broken: the parent of " + at + " is " + parent +
           ", not an older genome; the line ends at " + at;
}

// Lists sessions oldest first, each with its number of actions, which is 0 for a session that has
// none.
std::vector<session_row> sessions(sqlite3* db)
{
    statement query(db, R"sql(
SELECT id, started, ended, pid, prefs, seed, shuffle_seed, genome_file,
       (SELECT count(*) FROM action WHERE action.session = session.id)
FROM session ORDER BY id)sql");
    std::vector<session_row> rows;
    while (query.step()) {
        session_row row;
        row.id = query.integer(0);
        row.started = query.real(1);
        // `ended` is left unset for a session without an end time, so it isn't mistaken for time
        // 0.
        if (!query.null(2))
            row.ended = query.real(2);
        row.pid = query.integer(3);
        row.prefs = query.bytes(4);
        row.seed = query.integer(5);
        row.shuffle_seed = query.integer(6);
        row.genome_file = query.bytes(7);
        row.actions = query.integer(8);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The inner query takes the newest rows and the outer one turns them back into time of entry: with
// ids 1 to 10 and a count of 3 it picks 10, 9, 8 and returns 8, 9, 10. SQLite takes a negative
// count as no limit.
std::vector<action_row> recent_actions(sqlite3* db, std::int64_t count)
{
    statement query(db, R"sql(
SELECT id, session, time, kind, genome, file FROM
  (SELECT * FROM action ORDER BY id DESC LIMIT ?1) ORDER BY id)sql");
    query.bind(1, count);
    std::vector<action_row> rows;
    while (query.step())
        rows.push_back({query.integer(0), query.integer(1), query.real(2), query.bytes(3), query.integer(4),
                        sql_text(query, 5)});
    return rows;
}

// Replaces the session's saved state. It opens no transaction itself, so the caller's transaction
// is what makes the deletes and inserts take effect together.
void save_resume_state(sqlite3* db, std::int64_t session, const resume_state& state)
{
    // What this session saved before goes, and so does what other sessions
    // left that --resume can no longer pick, this save being newer: the
    // states of ended sessions and those not saved for a minute (a running
    // gallery saves far more often).
    statement obsolete(db, R"sql(
SELECT resume.session FROM resume JOIN session ON session.id = resume.session
WHERE resume.session = ?1 OR session.ended IS NOT NULL OR resume.saved < ?2 - 60)sql");
    // With a save at time 1000, another open session's state saved at 930 goes and one saved at
    // 950 stays.
    obsolete.bind(1, session).bind(2, state.saved);
    // The ids are gathered first so that no rows are deleted from `resume` while the query is
    // still reading it.
    std::vector<std::int64_t> forgotten;
    while (obsolete.step())
        forgotten.push_back(obsolete.integer(0));
    for (const std::int64_t gone : forgotten)
        for (const char* table : {"resume_genome", "resume_cell", "resume_undo", "resume_pool", "resume"}) {
            // A table name cannot be a bound parameter, hence the joined SQL; the names come from
            // the fixed list above. No delete cascades, so a new resume table has to be added to
            // that list.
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
    // A negative zoom means none and is stored as NULL, which reads back as -1.
    if (state.zoom >= 0)
        head.bind(10, state.zoom);
    else
        head.bind_null(10);
    head.run();

    statement genome(db, R"sql(
INSERT INTO resume_genome (session, slot, text, origin, file, line, parent, edits_per_pass, stored_id, parent_slot)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))sql");
    // A genome's slot is its index in state.genomes. Cells, undo entries, the pool and the zoom
    // refer to genomes by it, so slots are written without gaps from 0.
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
    // Turns the replacement order, a list of cells, into a rank for each cell: the order 2, 0, 1
    // gives cells 0, 1, 2 the ranks 1, 2, 0. Cells not in the order keep -1 and are stored as
    // NULL.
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
        // The depth is the index in the undo list, so reading by depth restores the same order.
        for (std::size_t d = 0; d < c.undo.size(); ++d)
            undo.bind(1, session).bind(2, static_cast<std::int64_t>(i)).bind(3, static_cast<std::int64_t>(d))
                .bind(4, c.undo[d])
                .run();
    }
    statement pool(db, "INSERT INTO resume_pool (session, position, slot) VALUES (?1, ?2, ?3)");
    for (std::size_t p = 0; p < state.pool.size(); ++p)
        pool.bind(1, session).bind(2, static_cast<std::int64_t>(p)).bind(3, state.pool[p]).run();
}

// Rebuilds the most recently saved state, or returns nothing if none was saved. References to
// genomes that don't exist are dropped or become -1, so one bad row doesn't lose the rest.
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

    // The text comes from the resume row, else from the stored genome, else it is empty. The left
    // join keeps a row whose stored genome is gone; dropping it would shift the slots of all
    // genomes after it.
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
    // Checks slots against state.genomes, so it may be used only after the loop above has loaded
    // them all.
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
        // The position is the count of cells read so far, which equals the stored one because
        // cells are saved without gaps.
        const auto position = static_cast<std::uint32_t>(state.cells.size());
        state.cells.push_back({slot_or_none(cells, 0), cells.integer(1) != 0, cells.integer(2) != 0, {}});
        if (!cells.null(3))
            ranked.emplace_back(cells.integer(3), position);
    }
    // Sorting by rank undoes the inversion made when saving: ranks 1, 2, 0 for cells 0, 1, 2 give
    // the order 2, 0, 1 again.
    std::sort(ranked.begin(), ranked.end());
    // The order is restored only if every cell has a rank; otherwise it stays empty rather than
    // leaving cells out.
    if (ranked.size() == state.cells.size())
        for (const auto& [rank, position] : ranked)
            state.replacement_order.push_back(position);
    statement undo(db, "SELECT position, slot FROM resume_undo WHERE session = ?1 ORDER BY position, depth");
    undo.bind(1, session);
    while (undo.step()) {
        const std::int64_t position = undo.integer(0);
        const std::int64_t slot = slot_or_none(undo, 1);
        // The position comes from the database and is checked before it indexes the cells.
        if (position >= 0 && position < static_cast<std::int64_t>(state.cells.size()) && slot >= 0)
            state.cells[static_cast<std::size_t>(position)].undo.push_back(slot);
    }
    statement pool(db, "SELECT slot FROM resume_pool WHERE session = ?1 ORDER BY position");
    pool.bind(1, session);
    // Unusable pool entries are left out, closing the gap, whereas a cell keeps its place and
    // becomes empty.
    while (pool.step())
        if (const std::int64_t slot = slot_or_none(pool, 0); slot >= 0)
            state.pool.push_back(slot);
    // A zoom on a slot past the loaded genomes is cancelled rather than failing the whole resume.
    if (state.zoom >= static_cast<std::int64_t>(state.genomes.size()))
        state.zoom = -1;
    return state;
}
