// journal_store.h - the breeding journal's tables, on one SQLite connection.
//
// The journal is one SQLite database that records what a user can care
// about and enough to trace every such picture back to where it came from:
//
//   genome   each genome text once (found by content: an FNV-1a hash picks
//            the candidates, the text decides), with the origin of its first
//            appearance: random, file (path and 1-based line), paste, bred
//            (the parent's id, always a smaller id, the other parent's of a
//            child of two, since version 2, and the edits per pass of the
//            mutation that made it) or unknown; and the session and
//            time it was first stored.
//   action   what the user did to which genome, when, in which session, and
//            the file written where there is one: click, copy, save, image,
//            export, zoom, undo, lock, unlock, ancestry, edit.
//   session  each run of the gallery: start, end, pid, the preferences
//            (columns rows pool-capacity cycle-time), the random seeds and
//            the genome file it started from.
//   resume_* the state each session left at its last save, for --resume:
//            every cell, the pool in order, undo histories; the genomes of
//            that state are kept inline (resume_genome), with their origins,
//            so that the state costs no rows in `genome` and is replaced
//            whole at every save; a genome stored in `genome` is named by
//            its id there instead. The second parent of a child of two is
//            stored in `genome` when the state is saved and named by its
//            id (since version 3).
//
// Versions: PRAGMA user_version holds the schema version and PRAGMA
// application_id marks the file as ours. `prepare_schema` creates version
// schema_version in an empty database and upgrades an older journal by
// running the steps of `upgrades` in order, one transaction for all; a step
// may only add (tables, columns with defaults, indexes), so an older program
// refuses a newer journal rather than misreading it. A database that holds
// anything but our tables is never touched, nor one whose tables, indexes
// and constraints are not exactly those its version's steps make (a table
// edited by hand could make every write fail).
//
// Damage: `journal_damage` runs SQLite's quick_check, bounded in time, and
// says what it found; a journal found damaged is refused for writing
// (journal.h) and readers say so.
//
// Reading: a journal may have been edited by hand, so what comes back is
// held to the bounds of limits/input_limits.h. A genome text longer than
// journal_genome_text_limit is left out (a lineage ends before it, a saved
// slot is dropped) and a file name longer than journal_file_name_limit
// reads as none. A saved gallery gives back what the gallery would have
// saved: at most its pool capacity of pool entries (one when it is 0, and
// no more than max_pool_capacity), the newest undo within
// resume_undo_budget and undo_history_depth, each stored genome once
// however many slots name it, and no reference to a genome the journal
// does not hold, so that what the gallery writes after resuming names only
// genomes that are there.
//
// Where each part is: journal_connection.cpp opens a journal, words its
// failures and checks it for damage; journal_schema.cpp holds the tables
// and their upgrades; journal_records.cpp genomes, sessions, actions and
// lineages; journal_listings.cpp the sessions and actions listed for
// readers; journal_resume.cpp the saved gallery. sql_statement.h is the
// statement they share.
//
// All functions here run on the caller's thread; errors of SQLite come back
// as journal_error, whose text names the cause in plain words where SQLite's
// own is vague: "the disk is full" (SQLITE_FULL, or an I/O error from
// ENOSPC or EDQUOT), "it is damaged: ..." (SQLITE_CORRUPT, thrown as
// journal_damaged).
#pragma once

#include "limits/input_limits.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int schema_version = 3;
inline constexpr std::int32_t journal_application_id = 0x466c6f72;  // "Flor"

struct journal_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A database this program will not use: not ours, or too new.
struct journal_refusal : journal_error {
    using journal_error::journal_error;
};
// A journal whose pages are damaged: never written to, read with a warning.
struct journal_damaged : journal_refusal {
    using journal_refusal::journal_refusal;
};
// A journal that can be read but not written: a read-only file or folder,
// a full disk. Readers (--resume) may still use it.
struct journal_unwritable : journal_error {
    using journal_error::journal_error;
};

enum class genome_origin { unknown, random, file, paste, bred };
const char* origin_name(genome_origin origin);
genome_origin origin_from_name(std::string_view name);

// Where a genome came from, as far as the journal is told.
struct genome_source {
    genome_origin origin = genome_origin::unknown;
    std::string file;               // origin file
    std::int64_t line = 0;          // origin file, 1-based
    std::int64_t parent = 0;        // origin bred: the parent's genome id
    int edits_per_pass = 0;         // origin bred; edited_by_hand for an edit
    std::int64_t second_parent = 0;  // origin bred from two: the other parent's id
};
// The edits per pass of a "bred" genome that the user edited by hand from
// its parent (a mutation makes 1 to 64).
inline constexpr int edited_by_hand = 0;
// Where a genome came from, in words: "from datafile line 3", "bred, 2
// edits per pass", "edited by hand", "random", "pasted" or "origin unknown".
std::string origin_text(const genome_source& source);

enum class journal_access {
    write,       // read-write, the file created when missing
    read,        // read-only, sharing the -wal and -shm of the galleries writing it
    read_as_is,  // read-only, the file alone as it is: no lock, no -wal, no -shm
                 // (right only while the -wal is missing or empty and nobody writes)
};
// Opens `path` with the settings every connection to a journal uses: a 5 s
// busy timeout, foreign keys, extended result codes. Throws journal_error.
sqlite3* open_journal_connection(const std::string& path, journal_access access);
// The cause of the last failure on `db` in plain words (see above).
std::string failure_reason(sqlite3* db);
// What quick_check finds wrong with the database ("" when nothing, or when
// it has not finished within `budget`, journal_check_milliseconds in
// limits/input_limits.h unless told: a large journal is checked so far).
std::string journal_damage(sqlite3* db, std::chrono::milliseconds budget = std::chrono::milliseconds(journal_check_milliseconds));
// Makes the connection's database a journal of schema_version, or throws
// journal_error saying why it will not: not ours, newer than ours, or its
// tables not as ours are.
void prepare_schema(sqlite3* db);
// Checks without writing that the database is a journal this program can
// read (for readers): throws journal_error otherwise.
void check_schema(sqlite3* db);

// Runs `body` in one BEGIN IMMEDIATE ... COMMIT transaction, rolled back
// when it throws.
template <typename Body>
void in_transaction(sqlite3* db, Body&& body);

std::uint64_t genome_hash(std::string_view text);
// The id of the genome with exactly this text, if stored.
std::optional<std::int64_t> find_genome(sqlite3* db, std::string_view text);
// The id of `text`, stored with `source` and `session` (0: none) unless a
// genome of that text is there already, whose origin then stays.
std::int64_t store_genome(sqlite3* db, std::string_view text, const genome_source& source, std::int64_t session,
                          double time);

struct session_info {
    double started = 0;
    std::int64_t pid = 0;
    std::string prefs;        // "columns rows pool-capacity cycle-time"
    std::int64_t seed = 0;    // of the random source
    std::int64_t shuffle_seed = 0;  // of the shuffles (srand)
    std::string genome_file;
};
std::int64_t add_session(sqlite3* db, const session_info& info);
void end_session(sqlite3* db, std::int64_t session, double ended);
void add_action(sqlite3* db, std::int64_t session, double time, std::string_view kind, std::int64_t genome,
                std::string_view file);

// One genome of a lineage, the genome itself first.
struct ancestor {
    std::int64_t id = 0;
    std::string text;
    genome_source source;
};
// No lineage is followed further back than this: the time one takes.
inline constexpr std::int64_t max_lineage_depth = 1000000;
// The genome `id` and its ancestors, nearest first: at most `depth` + 1
// entries (depth < 0: max_lineage_depth). A parent is always an older
// genome (a smaller id), so the line is followed only while ids fall: a
// damaged journal whose parents loop ends the line where the order breaks.
std::vector<ancestor> lineage(sqlite3* db, std::int64_t id, std::int64_t depth = -1);
// A genome and its ancestors through both parents of every child, each
// genome once however many lines lead to it (a shared ancestor): at most
// family_node_limit genomes read, family_text_budget bytes of their texts
// and `depth` generations back (1 to max_lineage_depth). A member's
// generation is its longest way back from the genome (0: the genome
// itself), so every parent is a generation above each of its children; at
// most family_generation_width members share a generation, the others are
// left out with the ancestors only they lead to. Parents are followed, as
// in lineage(), only while ids fall. Ordered by generation, then id; a
// member's parents are the members its source names.
struct family_member {
    ancestor genome;
    std::int64_t generation = 0;
};
std::vector<family_member> family(sqlite3* db, std::int64_t id, std::int64_t depth);
struct lineage_extent {
    std::int64_t length = 0;     // genomes in the line, itself included (at most max_lineage_depth + 1)
    std::int64_t broken_at = 0;  // the oldest genome of the line when its parent is not older; 0: none
    std::int64_t broken_parent = 0;
    bool loops = false;          // that parent leads back to broken_at: the line loops back on itself
};
lineage_extent measure_lineage(sqlite3* db, std::int64_t id);
// "the lineage loops back on itself: ..." or "the lineage is broken: ...",
// for a broken extent.
std::string broken_lineage_text(const lineage_extent& extent);

struct session_row {
    std::int64_t id = 0;
    double started = 0;
    std::optional<double> ended;
    std::int64_t pid = 0;
    std::string prefs;
    std::int64_t seed = 0;
    std::int64_t shuffle_seed = 0;
    std::string genome_file;
    std::int64_t actions = 0;
};
std::vector<session_row> sessions(sqlite3* db);
struct action_row {
    std::int64_t id = 0;
    std::int64_t session = 0;
    double time = 0;
    std::string kind;
    std::int64_t genome = 0;
    std::string file;
};
// The newest `count` actions, oldest first.
std::vector<action_row> recent_actions(sqlite3* db, std::int64_t count);

// The gallery as a session left it. Genomes are indexes into `genomes`,
// whose `source.parent` is a genome id of the journal and `parent_slot` an
// index into `genomes` (-1: none) for a parent not stored in the journal;
// `source.second_parent` is always a genome id of the journal.
struct resume_genome {
    std::string text;
    genome_source source;
    std::int64_t stored_id = 0;  // the genome's own id when it is stored
    std::int64_t parent_slot = -1;
};
struct resume_cell {
    std::int64_t genome = -1;          // index into genomes; -1: none
    bool selected = false;
    bool locked = false;
    std::vector<std::int64_t> undo;    // oldest first
};
// The gallery's shape and the cycle's settings, as saved and as resumed.
struct gallery_settings {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    std::uint32_t pool_capacity = 0;
    double cycle_time = 0;
    int edits_per_pass = 0;
    bool paused = false;
    std::uint32_t replacement_position = 0;
    std::vector<std::uint32_t> replacement_order;  // creation indexes, in replacement order
};
struct resume_state : gallery_settings {
    double saved = 0;
    std::vector<resume_genome> genomes;
    std::vector<resume_cell> cells;                // in creation order
    std::int64_t zoom = -1;                        // the zoom cell's genome
    std::vector<std::int64_t> pool;                // oldest first
};
// Replaces what `session` saved before, and drops the states of other
// sessions that have ended or not saved for a minute.
void save_resume_state(sqlite3* db, std::int64_t session, const resume_state& state);
// The state saved last by any session, if one was, within the bounds said
// above.
std::optional<resume_state> latest_resume_state(sqlite3* db);

template <typename Body>
void in_transaction(sqlite3* db, Body&& body)
{
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw journal_error(failure_reason(db));
    try {
        body();
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw journal_error(failure_reason(db));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}
