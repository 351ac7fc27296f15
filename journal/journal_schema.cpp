#include "journal/sql_statement.h"
#include "journal/sqlite_library.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using journal_sql::exec;
using journal_sql::pragma_value;
using journal_sql::statement;

namespace {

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
// schema in an empty database. A later version appends its step here and
// raises schema_version; existing journals are upgraded on their next
// opening. A step is any number of statements run in the one upgrade
// transaction: new tables, "ALTER TABLE action ADD COLUMN x INTEGER
// DEFAULT 0", and INSERT ... SELECT where existing rows move into a new
// table.
// Version 2: a child bred from two parents names the second too.
constexpr const char* schema_v2 = R"sql(
ALTER TABLE genome ADD COLUMN second_parent INTEGER REFERENCES genome (id);
)sql";

// Version 3: a saved child of two names its second parent, stored in
// `genome` when the state is saved (journal.h).
constexpr const char* schema_v3 = R"sql(
ALTER TABLE resume_genome ADD COLUMN second_parent INTEGER;
)sql";

constexpr const char* upgrades[] = {schema_v1, schema_v2, schema_v3};
static_assert(std::size(upgrades) == schema_version);

bool has_objects(sqlite3* db) { return pragma_value(db, "SELECT count(*) FROM sqlite_schema") > 0; }

// The tables, indexes, views and triggers of `db` as SQLite keeps them,
// "type name: sql" in name order; SQLite's own (sqlite_stat1 of ANALYZE,
// the indexes of constraints) follow from these or change no result.
std::vector<std::string> schema_objects(sqlite3* db)
{
    statement query(db, "SELECT type || ' ' || name || ': ' || coalesce(sql, '') FROM sqlite_schema "
                        "WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name, type");
    std::vector<std::string> objects;
    while (query.step())
        objects.push_back(query.bytes(0));
    return objects;
}

// The objects of a journal of `version`: those its upgrades make in an
// empty database, each as SQLite keeps it (an upgraded table's text too).
std::vector<std::string> objects_of_version(std::int64_t version)
{
    if (!sqlite_ready())
        throw journal_error("cannot make the journal's tables in memory: " + sqlite_missing());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw journal_error("cannot make the journal's tables in memory");
    }
    std::vector<std::string> objects;
    try {
        for (std::int64_t step = 0; step < version; ++step)
            exec(db, upgrades[step]);
        objects = schema_objects(db);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    return objects;
}

// Throws unless `db` holds exactly the objects of a journal of `version`:
// a table, constraint, index, view or trigger changed or added by hand
// could make any write fail, or take without end. Readers go without: what
// they read is bounded whatever the tables say.
void check_objects(sqlite3* db, std::int64_t version)
{
    const std::vector<std::string> found = schema_objects(db);
    const std::vector<std::string> expected = objects_of_version(version);
    if (found == expected)
        return;
    const auto [differs, _] = std::mismatch(found.begin(), found.end(), expected.begin(), expected.end());
    const std::string& named = differs != found.end() ? *differs : *_;
    throw journal_refusal("its tables are not those of a Florama journal: " + named.substr(0, named.find(':')) +
                          " is not as this program makes it");
}

// Throws unless the database is ours (or `empty_is_ours` and empty) and not
// newer than this program; returns its version.
std::int64_t ours_version(sqlite3* db, bool empty_is_ours)
{
    const std::int64_t application = pragma_value(db, "PRAGMA application_id");
    const std::int64_t version = pragma_value(db, "PRAGMA user_version");
    if (application != journal_application_id) {
        if (application == 0 && version == 0 && !has_objects(db) && empty_is_ours)
            return 0;
        throw journal_refusal("it is an SQLite database of another program, not a Florama journal");
    }
    if (version > schema_version)
        throw journal_refusal("its schema version " + std::to_string(version) + " is newer than this program's (" +
                            std::to_string(schema_version) + ")");
    return version;
}

}  // namespace

void prepare_schema(sqlite3* db)
{
    // Refusals come before any write, so a foreign file stays as it was.
    std::int64_t version = ours_version(db, true);
    check_objects(db, version);
    try {
        if (version > 0 || has_objects(db)) {
            // Ours already: WAL is a property of the file, set at creation.
        } else {
            exec(db, "PRAGMA journal_mode = WAL");
        }
        exec(db, "PRAGMA synchronous = NORMAL");
        if (version == schema_version)
            return;
        in_transaction(db, [&] {
            // Checked again under the write lock: another gallery may have
            // created or upgraded the journal meanwhile.
            version = ours_version(db, true);
            check_objects(db, version);
            for (; version < schema_version; ++version)
                exec(db, upgrades[version]);
            exec(db, ("PRAGMA application_id = " + std::to_string(journal_application_id)).c_str());
            exec(db, ("PRAGMA user_version = " + std::to_string(schema_version)).c_str());
        });
    } catch (const journal_refusal&) {
        throw;
    } catch (const journal_error& error) {
        throw journal_error(std::string("cannot write it: ") + error.what());
    }
}

void check_schema(sqlite3* db)
{
    // Every older version reads as it is: version 1 names no second parents.
    if (ours_version(db, false) < 1)
        throw journal_refusal("it is not a Florama journal yet: it holds no tables");
}
