// The journal's tables and lineage queries on in-memory databases, and its
// writer thread and opening rules on files in a temporary folder.
#include "journal/journal.h"
#include "journal/journal_path.h"
#include "journal/journal_store.h"
#include "journal/lineage_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

// Gives each test its own empty database: every open of ":memory:" makes a separate one, which is
// gone once it is closed. No journal object or writer thread is involved, so tests call the store
// functions on db directly.
struct memory_db {
    // EXPECT, not ASSERT: the ASSERT macros return from the function they stand in, which a
    // constructor does not allow.
    memory_db() { EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK); }
    ~memory_db() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

std::int64_t count(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::int64_t value = -1;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    // A statement left open would make the later sqlite3_close fail as busy and keep the
    // connection alive. Finalizing a null statement does nothing, so the path after a failed
    // prepare needs no check.
    sqlite3_finalize(stmt);
    return value;
}

// Edits a journal file through plain SQLite, past the journal's own checks, which is how the tests
// make hand-edited and older files. The ASSERT leaves only this helper; the calling test goes on
// with its next line.
void run_sql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Describes a bred genome by its parent's journal id. Tests pass 0 where the parent has no id yet
// and is named another way, by a node pointer or by a slot of the saved state.
genome_source bred_from(std::int64_t parent, int edits = 2)
{
    genome_source source;
    source.origin = genome_origin::bred;
    source.parent = parent;
    source.edits_per_pass = edits;
    return source;
}

// A folder of its own for each test, removed with all it holds. Declare it before any journal
// inside it: locals are destroyed in reverse order, so the journal is then closed before its files
// are deleted.
class temp_folder {
public:
    temp_folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "journal-test-XXXXXX").string();
        // mkdtemp writes the name it chose over the X's, so it needs the string's own writable
        // buffer.
        path = mkdtemp(pattern.data());
    }
    ~temp_folder()
    {
        // A test may have taken away the write permission of this folder. It has to come back
        // first, since entries cannot be removed from a folder that is not writable.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(path);
    }
    std::filesystem::path path;
};

TEST(JournalSchema, MadeInAnEmptyDatabaseAndKeptOnReopening)
{
    memory_db m;
    prepare_schema(m.db);
    EXPECT_EQ(count(m.db, "PRAGMA user_version"), schema_version);
    EXPECT_EQ(count(m.db, "PRAGMA application_id"), journal_application_id);
    // The second call finds tables already there and has to accept them as its own instead of
    // making them again or refusing.
    EXPECT_NO_THROW(prepare_schema(m.db));
    EXPECT_NO_THROW(check_schema(m.db));
}

// Both refusals must come before any write, so each half checks the database again after the
// throw.
TEST(JournalSchema, RefusesForeignAndNewerDatabasesWithoutTouchingThem)
{
    memory_db foreign;
    sqlite3_exec(foreign.db, "CREATE TABLE notes (x); INSERT INTO notes VALUES (1)", nullptr, nullptr, nullptr);
    EXPECT_THROW(prepare_schema(foreign.db), journal_error);
    // The one entry is the notes table: no journal table was added before the refusal.
    EXPECT_EQ(count(foreign.db, "SELECT count(*) FROM sqlite_schema"), 1);
    EXPECT_EQ(count(foreign.db, "PRAGMA user_version"), 0);

    memory_db newer;
    prepare_schema(newer.db);
    sqlite3_exec(newer.db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    // Caught by hand because the message matters too: it has to say that the schema is newer. FAIL
    // covers the case where nothing is thrown.
    try {
        prepare_schema(newer.db);
        FAIL() << "a newer schema was accepted";
    } catch (const journal_error& error) {
        EXPECT_NE(std::string(error.what()).find("newer"), std::string::npos) << error.what();
    }
    EXPECT_EQ(count(newer.db, "PRAGMA user_version"), 99);
}

TEST(JournalStore, GenomesAreStoredOnceByContentWithTheirFirstOrigin)
{
    memory_db m;
    prepare_schema(m.db);
    genome_source from_file;
    from_file.origin = genome_origin::file;
    from_file.file = "datafile";
    from_file.line = 3;
    const std::int64_t first = store_genome(m.db, "r*|*[+*]", from_file, 0, 1.0);
    genome_source pasted;
    pasted.origin = genome_origin::paste;
    EXPECT_EQ(store_genome(m.db, "r*|*[+*]", pasted, 0, 2.0), first);
    // Byte strings: NUL bytes count, and the empty genome is a genome.
    const std::int64_t with_nul = store_genome(m.db, std::string("r*\0x", 4), pasted, 0, 3.0);
    // This is what would remain of the four bytes above if the text were cut at its NUL. The two
    // must get different ids.
    const std::int64_t cut = store_genome(m.db, "r*", pasted, 0, 3.0);
    const std::int64_t empty = store_genome(m.db, "", pasted, 0, 3.0);
    EXPECT_NE(with_nul, cut);
    EXPECT_EQ(store_genome(m.db, "", pasted, 0, 4.0), empty);
    // Six calls leave four rows: the first genome, the one with the NUL byte, "r*" and the empty
    // one. The two repeated texts add none.
    EXPECT_EQ(count(m.db, "SELECT count(*) FROM genome"), 4);
    const std::vector<ancestor> line = lineage(m.db, first);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].source.origin, genome_origin::file);
    EXPECT_EQ(line[0].source.file, "datafile");
    EXPECT_EQ(line[0].source.line, 3);
}

// Builds the chain g0 to g5, each genome the parent of the next, and reads it back from g5. Each
// child is stored with its generation number as its edits, so the edits show which row an entry
// came from.
TEST(JournalStore, LineageGoesNearestFirstToTheOriginAndStopsAtTheDepth)
{
    memory_db m;
    prepare_schema(m.db);
    genome_source random;
    random.origin = genome_origin::random;
    // The first row of an empty database gets id 1, which the damage cases below rely on when they
    // update the genome with id 1.
    std::int64_t id = store_genome(m.db, "g0", random, 0, 1.0);
    for (int generation = 1; generation <= 5; ++generation)
        id = store_genome(m.db, "g" + std::to_string(generation), bred_from(id, generation), 0, 1.0);
    const std::vector<ancestor> all = lineage(m.db, id);
    ASSERT_EQ(all.size(), 6u);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(all[static_cast<std::size_t>(k)].text, "g" + std::to_string(5 - k));
    EXPECT_EQ(all[0].source.edits_per_pass, 5);
    EXPECT_EQ(all[0].source.parent, all[1].id);
    EXPECT_EQ(all[5].source.origin, genome_origin::random);
    // The depth counts the steps to a parent, not the entries: depth 2 gives g5, g4 and g3.
    EXPECT_EQ(lineage(m.db, id, 2).size(), 3u);
    // The length counts the genome itself, so g5 with five ancestors measures 6. A broken_at of 0
    // means that the line ends at a real origin.
    EXPECT_EQ(measure_lineage(m.db, id).length, 6);
    EXPECT_EQ(measure_lineage(m.db, id).broken_at, 0);
    EXPECT_TRUE(lineage(m.db, 999).empty());
    // A parent must be stored before its child.
    EXPECT_THROW(store_genome(m.db, "orphan", bred_from(id + 100), 0, 1.0), journal_error);
    // Parents changed by hand: the line ends where a parent is not older
    // than its child, and says whether it loops.
    const std::int64_t stray = store_genome(m.db, "stray", random, 0, 1.0);
    // Each case gives g0, the end of the line, a parent that is not older. With g5 or g0 itself as
    // the parent, following the line would go round for ever. The stray was stored after g0 but
    // has no parent, so that line is broken without being a loop.
    const struct {
        std::int64_t parent_of_origin;
        bool loops;
    } damages[] = {{id, true}, {1, true}, {stray, false}};
    // The genome table has a check that a parent's id is below its child's. It is switched off on
    // this connection so that the updates can store what the check forbids.
    sqlite3_exec(m.db, "PRAGMA ignore_check_constraints = ON", nullptr, nullptr, nullptr);
    for (const auto& damage : damages) {
        // Each update overwrites the parent set by the case before, so nothing has to be undone
        // between cases.
        sqlite3_exec(m.db, ("UPDATE genome SET parent = " + std::to_string(damage.parent_of_origin) + " WHERE id = 1").c_str(),
                     nullptr, nullptr, nullptr);
        const lineage_extent extent = measure_lineage(m.db, id);
        // The five links from g5 down to g0 are still sound. The walk therefore counts all six
        // genomes and stops at id 1, whose parent it reports but does not follow.
        EXPECT_EQ(extent.length, 6) << damage.parent_of_origin;
        EXPECT_EQ(extent.broken_at, 1);
        EXPECT_EQ(extent.broken_parent, damage.parent_of_origin);
        EXPECT_EQ(extent.loops, damage.loops) << damage.parent_of_origin;
        EXPECT_EQ(broken_lineage_text(extent).find("loops back on itself") != std::string::npos, damage.loops);
        EXPECT_EQ(lineage(m.db, id).size(), 6u);
    }
}

// Hostile families where every child has two parents: a ladder (each the
// child of the two before it, so lines meet everywhere) and a full binary
// tree (the ancestors double each generation). Each genome comes once, a
// generation above each of its children, within the bounds.
TEST(JournalStore, AFamilyThroughBothParentsIsBoundedAndHoldsEachAncestorOnce)
{
    // The parents are computed from the id alone, as plain functions of the id and the number of
    // genomes. Both must give an id below the child's, since a parent has to be stored first, or 0
    // for none.
    const struct {
        const char* name;
        std::int64_t genomes;
        std::int64_t (*first_parent)(std::int64_t id, std::int64_t genomes);  // 0: an origin
        std::int64_t (*second_parent)(std::int64_t id, std::int64_t genomes);
        std::int64_t depth;
        std::size_t members;
    } cases[] = {
        {"ladder", 3000, [](std::int64_t id, std::int64_t) { return id > 1 ? id - 1 : 0; },
         [](std::int64_t id, std::int64_t) { return id > 2 ? id - 2 : 0; }, 200, 201},
        // Heap order, newest first: genome id is heap index genomes + 1 - id.
        {"binary", 4095, [](std::int64_t id, std::int64_t n) { return 2 * (n + 1 - id) <= n ? n + 1 - 2 * (n + 1 - id) : 0; },
         [](std::int64_t id, std::int64_t n) { return 2 * (n + 1 - id) + 1 <= n ? n - 2 * (n + 1 - id) : 0; }, 200,
         // 512 read: generations 0 to 8 and one of 9; 16 a generation kept from 4 on.
         1 + 2 + 4 + 8 + 16 * 5 + 1},
        {"binary, shallow", 4095, [](std::int64_t id, std::int64_t n) { return 2 * (n + 1 - id) <= n ? n + 1 - 2 * (n + 1 - id) : 0; },
         [](std::int64_t id, std::int64_t n) { return 2 * (n + 1 - id) + 1 <= n ? n - 2 * (n + 1 - id) : 0; }, 2, 7},
    };
    for (const auto& c : cases) {
        memory_db m;
        prepare_schema(m.db);
        genome_source random;
        random.origin = genome_origin::random;
        // One transaction around the thousands of inserts, so that each is not a commit of its
        // own.
        sqlite3_exec(m.db, "BEGIN", nullptr, nullptr, nullptr);
        for (std::int64_t id = 1; id <= c.genomes; ++id) {
            // A first parent of 0 marks an origin, which is stored as a random genome instead of a
            // bred one.
            genome_source source = c.first_parent(id, c.genomes) ? bred_from(c.first_parent(id, c.genomes)) : random;
            source.second_parent = c.second_parent(id, c.genomes);
            // The parent functions work out ids before the rows exist, so the ids handed out must
            // be exactly 1, 2, 3 and so on. If one differs, every later parent would point at the
            // wrong genome, hence ASSERT.
            ASSERT_EQ(store_genome(m.db, "g" + std::to_string(id), source, 0, 1.0), id) << c.name;
        }
        sqlite3_exec(m.db, "COMMIT", nullptr, nullptr, nullptr);
        const std::vector<family_member> members = family(m.db, c.genomes, c.depth);
        EXPECT_EQ(members.size(), c.members) << c.name;
        ASSERT_FALSE(members.empty());
        EXPECT_EQ(members[0].genome.id, c.genomes);
        std::map<std::int64_t, std::int64_t> generation_of;
        std::map<std::int64_t, std::size_t> width;
        for (const family_member& member : members) {
            // emplace reports false when the id is already in the map, which is how an ancestor
            // reached through two lines but listed twice would show.
            EXPECT_TRUE(generation_of.emplace(member.genome.id, member.generation).second) << c.name;
            EXPECT_LE(member.generation, c.depth) << c.name;
            EXPECT_LE(++width[member.generation], family_generation_width) << c.name;
        }
        // A second pass, because a parent may be listed after its child and the map has to be
        // complete first. Parents that the bounds left out are not in it and are skipped.
        for (const family_member& member : members)
            for (const std::int64_t parent : {member.genome.source.parent, member.genome.source.second_parent})
                if (generation_of.contains(parent)) {
                    EXPECT_GT(generation_of[parent], member.generation) << c.name;
                }
    }
}

// Saves a state that uses each way a genome can name its parent, reads it back, and rebuilds the
// live nodes from it.
TEST(JournalStore, ResumeStateComesBackAsSaved)
{
    memory_db m;
    prepare_schema(m.db);
    session_info info;
    info.prefs = "5 4 3 0.2";
    const std::int64_t session = add_session(m.db, info);
    genome_source random;
    random.origin = genome_origin::random;
    const std::int64_t stored = store_genome(m.db, "p", random, session, 1.0);
    resume_state state;
    state.columns = 2;
    state.rows = 1;
    state.pool_capacity = 3;
    state.cycle_time = 0.5;
    state.edits_per_pass = 2;
    state.paused = true;
    state.replacement_position = 1;
    state.replacement_order = {1, 0};
    // Slot 0 is stored in the journal. Slot 1 is not, and names its parent by journal id. Slot 2
    // has a parent without an id, so its source says 0 and the last field gives the parent's slot,
    // 1.
    state.genomes = {{"p", random, stored, -1}, {"c", bred_from(stored), 0, -1}, {"d", bred_from(0), 0, 1}};
    // The first cell shows slot 1, is selected and can go back to slot 0. The second shows slot 2
    // and is locked. With different flags in each cell, a swap of the two would be noticed.
    state.cells = {{1, true, false, {0}}, {2, false, true, {}}};
    state.zoom = 2;
    state.pool = {0, 1};
    save_resume_state(m.db, session, state);
    save_resume_state(m.db, session, state);  // replaces, never adds
    std::optional<resume_state> back = latest_resume_state(m.db);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->replacement_order, state.replacement_order);
    EXPECT_EQ(back->pool, state.pool);
    EXPECT_EQ(back->zoom, 2);
    EXPECT_TRUE(back->paused);
    ASSERT_EQ(back->genomes.size(), 3u);
    EXPECT_EQ(back->genomes[2].parent_slot, 1);
    EXPECT_EQ(back->genomes[1].source.parent, stored);
    ASSERT_EQ(back->cells.size(), 2u);
    EXPECT_TRUE(back->cells[0].selected);
    EXPECT_TRUE(back->cells[1].locked);
    EXPECT_EQ(back->cells[0].undo, std::vector<std::int64_t>{0});

    // One node comes back for each slot, in slot order, so nodes can be looked up with the same
    // numbers that the cells, the pool and the parent slots use.
    std::vector<lineage_ptr> nodes = nodes_of(*back);
    EXPECT_EQ(nodes[0]->id.load(), stored);
    EXPECT_EQ(nodes[0]->text, "p");  // from the genome table
    EXPECT_EQ(nodes[2]->parent.load(), nodes[1]);
    // Slots 2 and 1 are the two unstored generations. The count ends there because the parent of
    // slot 1 already has an id.
    EXPECT_EQ(nodes[2]->unstored_generations, 2u);
    // A damaged state whose parents loop is cut, not followed for ever.
    back->genomes[1].parent_slot = 2;
    // Slots 1 and 2 now name each other. One of the two links has to be dropped: nodes hold their
    // parents by shared pointer, so a ring would never be freed, besides having no end to walk to.
    nodes = nodes_of(*back);
    EXPECT_EQ(nodes[1]->parent.load(), nodes[2]);
    EXPECT_EQ(nodes[2]->parent.load(), nullptr);
}


// A saved gallery edited by hand reads back within the bounds the gallery
// saves by, sharing what its slots share, and what a gallery resumed from
// it writes (an action on every genome, its own save) is taken.
TEST(Journal, AHandEditedSavedStateReadsBackBoundedAndStaysWritable)
{
    // Session 1 saved a 2 x 1 gallery: genome 1 is past the text bound,
    // genome 2 (1 MiB) is the pool's only entry, slot 1 a child of it.
    const std::string past_bound(journal_genome_text_limit + 1, 'F');
    // Exactly 1 MiB, so that the bound of 2 MiB of undo in a cell comes out as a whole number of
    // entries.
    const std::string mib(std::size_t{1} << 20, 'G');
    // Yields the numbers 10 to 309, 300 in all. Starting at 10 keeps the added rows clear of slots
    // 0 and 1, which the saved state already uses.
    const std::string slots_300 = "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 309) ";
    const struct {
        const char* name;
        std::string edit;
        // The 300 added slots all name stored genome 2, as slot 0 does, so they fold into it and 2
        // genomes come back. Where slot 0 cannot be read, only the child is left.
        std::size_t genomes;  // read back
        // The genome index of the first cell, or -1 for a cell left empty because its genome is
        // too long or is not in the journal.
        std::int64_t first_cell;
        // Pool entries that share one genome count once, and an entry whose genome was dropped
        // goes with it. That leaves 0 in the cases that spoil slot 0.
        std::size_t pool;
        // Entries are bounded by the bytes they hold, not by their number: of 300 entries of 1
        // MiB, the 2 MiB allowed for a cell leave 2.
        std::size_t first_undo;
        // Stays 2 even when slot 0 is dropped, since genome 2 itself is still in the journal. It
        // becomes 0 when the parent's id, 99, names no genome.
        std::int64_t child_parent;
    } cases[] = {
        {"as saved", "", 2, 0, 1, 0, 2},
        {"300 slots of one stored genome in the pool, capacity 0",
         slots_300 + "INSERT INTO resume_genome (session, slot, origin, stored_id) SELECT 1, i, 'paste', 2 FROM n; " +
             slots_300 + "INSERT INTO resume_pool SELECT 1, i, i FROM n",
         2, 0, 1, 0, 2},
        {"300 undo entries of 1 MiB, 2 MiB a cell",
         slots_300 + "INSERT INTO resume_undo SELECT 1, 0, i, 0 FROM n", 2, 0, 1, 2, 2},
        {"a genome past the text bound", "UPDATE resume_genome SET stored_id = 1 WHERE slot = 0", 1, -1, 0, 0, 2},
        {"a genome missing from the journal", "UPDATE resume_genome SET stored_id = 99 WHERE slot = 0", 1, -1, 0, 0, 2},
        {"a parent missing from the journal", "UPDATE resume_genome SET parent = 99 WHERE slot = 1", 2, 0, 1, 0, 0},
        {"rows left by the next session", "INSERT INTO resume_genome (session, slot, origin) VALUES (2, 0, 'paste')",
         2, 0, 1, 0, 2},
    };
    for (const auto& c : cases) {
        temp_folder folder;
        const std::string path = (folder.path / "journal.sqlite").string();
        {
            // Works on the store functions through a bare connection, so that the ids are known:
            // past_bound becomes genome 1 and the 1 MiB text genome 2. The edits above name them
            // by these numbers.
            sqlite3* db = open_journal_connection(path, journal_access::write);
            prepare_schema(db);
            const std::int64_t session = add_session(db, session_info{});
            store_genome(db, past_bound, genome_source{}, session, 1.0);
            const std::int64_t stored = store_genome(db, mib, genome_source{}, session, 1.0);
            resume_state state;
            state.columns = 2;
            state.rows = 1;
            // The text of slot 0 is left empty because its stored id already says where the text
            // is. The child has no id, so its text has to be in the saved state itself.
            state.genomes = {{"", genome_source{}, stored, -1}, {"child", bred_from(stored), 0, -1}};
            state.cells = {{0, false, false, {}}, {1, false, false, {}}};
            state.pool = {0};
            save_resume_state(db, session, state);
            sqlite3_close(db);
        }
        run_sql(path, c.edit);
        // Opened before the state is read, so a new session already exists by then. Having saved
        // nothing, it must not hide the state of session 1.
        journal resumed(path, session_info{});
        std::optional<resume_state> back;
        journal::read(path, [&](sqlite3* db) { back = latest_resume_state(db); });
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(back->genomes.size(), c.genomes) << c.name;
        ASSERT_EQ(back->cells.size(), 2u) << c.name;
        EXPECT_EQ(back->cells[0].genome, c.first_cell) << c.name;
        EXPECT_EQ(back->pool.size(), c.pool) << c.name;
        EXPECT_EQ(back->cells[0].undo.size(), c.first_undo) << c.name;
        // Looked up through the cell, not as index 1: when slot 0 is dropped, the child is the
        // only genome left and moves to index 0.
        const resume_genome& child = back->genomes[static_cast<std::size_t>(back->cells[1].genome)];
        EXPECT_EQ(child.source.parent, c.child_parent) << c.name;

        const std::vector<lineage_ptr> nodes = nodes_of(*back);
        gallery_snapshot snapshot;
        for (const resume_cell& cell : back->cells)
            snapshot.cells.push_back({cell.genome >= 0 ? nodes[static_cast<std::size_t>(cell.genome)] : nullptr, false, false, {}});
        // Goes over all nodes, not just those in cells, so that a genome held by the pool alone is
        // written back too.
        for (const lineage_ptr& node : nodes)
            resumed.record("click", node);
        resumed.save_state(snapshot);
        // Recording and saving only hand work to the writer thread. flush waits for it, so a write
        // that was refused has reached failure() by the time it is checked.
        resumed.flush();
        EXPECT_EQ(resumed.failure(), "") << c.name;
    }
}

// Breeding without actions keeps no chain of unstored ancestors longer than
// the registry's bound: the parent that would pass it is sent to be stored.
TEST(LineageRegistry, ChainsOfUnstoredAncestorsStayBounded)
{
    lineage_registry registry;
    genome_source random;
    random.origin = genome_origin::random;
    lineage_ptr line = registry.node_of("g", random);
    std::vector<lineage_ptr> stored;
    // Stands in for the journal: it marks the node as queued and keeps it, but gives it no id. The
    // count of unstored generations must therefore start again on the mark alone, without waiting
    // for a write.
    const auto store = [&](const lineage_ptr& node) {
        node->queued.store(true);
        stored.push_back(node);
    };
    for (int generation = 1; generation <= 200; ++generation) {
        line = registry.child_of(line, "g" + std::to_string(generation), 2, store);
        EXPECT_LE(line->unstored_generations, lineage_registry::max_unstored_generations);
    }
    // Over 200 generations the bound is reached three times. One call for every generation, or
    // none, would also keep or break the bound but give another number.
    EXPECT_EQ(stored.size(), 3u);
    // A text met again is the genome met before, whatever its new parent.
    EXPECT_EQ(registry.child_of(nullptr, "g5", 2, store), registry.find("g5"));
    // Ancestors still reachable through the kept node's parent pointers are not kept in the
    // registry, so the size is 1 and looking up an older text finds nothing.
    registry.keep_only({line});
    EXPECT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry.find("g5"), nullptr);
}

// Sets the environment of the whole test process, so the old values are read first and put back at
// the end.
TEST(JournalPath, FollowsXdgDataHomeElseHome)
{
    const std::string old_data = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/data", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(default_journal_path(), "/data/florama/journal.sqlite");
    // A relative XDG_DATA_HOME counts as not set, as the XDG base directory specification asks.
    // Otherwise the journal's place would depend on the working directory.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(default_journal_path(), "/home/u/.local/share/florama/journal.sqlite");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(default_journal_path(), "/home/u/.local/share/florama/journal.sqlite");
    old_data.empty() ? unsetenv("XDG_DATA_HOME") : setenv("XDG_DATA_HOME", old_data.c_str(), 1);
    setenv("HOME", old_home.c_str(), 1);
}

// The writer: an unacted chain goes in with the first action on its newest
// genome, parents first, and the nodes learn their ids.
TEST(Journal, AnActionStoresTheUnstoredChainBehindIt)
{
    temp_folder folder;
    const std::string path = (folder.path / "journal.sqlite").string();
    genome_source random;
    random.origin = genome_origin::random;
    const lineage_ptr origin = std::make_shared<lineage_node>("a", random);
    // The parent id is 0 because the parent is not stored yet. The node pointer passed last
    // carries the link until the writer can fill in the real id.
    const lineage_ptr child = std::make_shared<lineage_node>("ab", bred_from(0, 2), origin);
    const lineage_ptr grandchild = std::make_shared<lineage_node>("abc", bred_from(0, 3), child);
    EXPECT_EQ(grandchild->unstored_generations, 3u);
    {
        journal j(path, session_info{});
        j.record("click", grandchild);
        j.record("copy", grandchild);
        j.flush();
        EXPECT_NE(grandchild->id.load(), 0);
        // Once a genome is stored, its source can name the parent by id, so the pointer is let go
        // and the chain of older nodes can be freed.
        EXPECT_EQ(grandchild->parent.load(), nullptr);
        const lineage_ptr great = std::make_shared<lineage_node>("abcd", bred_from(0), grandchild);
        // Just the new node counts, because its parent already has an id.
        EXPECT_EQ(great->unstored_generations, 1u);
        // Not flushed on purpose: leaving the block destroys the journal, which has to write what
        // is still queued before it closes. The count of three actions below depends on it.
        j.record("save", great, "datafile");
    }
    journal::read(path, [&](sqlite3* db) {
        // Three actions on two genomes store four, since "a" and "ab" come in as ancestors. The
        // second action on "abc" adds no genome row.
        EXPECT_EQ(count(db, "SELECT count(*) FROM genome"), 4);
        EXPECT_EQ(count(db, "SELECT count(*) FROM action"), 3);
        EXPECT_EQ(count(db, "SELECT count(*) FROM session WHERE ended IS NOT NULL"), 1);
        const std::int64_t newest = count(db, "SELECT max(id) FROM genome");
        const std::vector<ancestor> line = lineage(db, newest);
        ASSERT_EQ(line.size(), 4u);
        EXPECT_EQ(line[0].text, "abcd");
        EXPECT_EQ(line[1].source.edits_per_pass, 3);
        EXPECT_EQ(line[3].source.origin, genome_origin::random);
        const std::vector<action_row> actions = recent_actions(db, 10);
        ASSERT_EQ(actions.size(), 3u);
        // The save was recorded last and is at index 2, so the rows come oldest first.
        EXPECT_EQ(actions[2].kind, "save");
        EXPECT_EQ(actions[2].file, "datafile");
    });
}

// Two journals on one path have a connection and a writer each, so they compete for the file's
// write lock. Neither may lose an action or store a text twice.
TEST(Journal, TwoGalleriesWriteOneJournalAtOnce)
{
    temp_folder folder;
    const std::string path = (folder.path / "journal.sqlite").string();
    genome_source paste;
    paste.origin = genome_origin::paste;
    {
        journal first(path, session_info{});
        journal second(path, session_info{});
        std::thread other([&] {
            for (int i = 0; i < 300; ++i)
                second.record("click", std::make_shared<lineage_node>("s" + std::to_string(i % 100), paste));
        });
        // Both loops record the same texts, s0 to s99, three times each. That makes 600 actions on
        // 100 genomes, with the two writers often storing the same new text at nearly the same
        // time.
        for (int i = 0; i < 300; ++i)
            first.record("click", std::make_shared<lineage_node>("s" + std::to_string(i % 100), paste));
        // The thread has to end before the block does, since it still uses the second journal.
        // Leaving the block then closes both journals and writes out their queues.
        other.join();
    }
    journal::read(path, [&](sqlite3* db) {
        EXPECT_EQ(count(db, "SELECT count(*) FROM action"), 600);
        EXPECT_EQ(count(db, "SELECT count(*) FROM session"), 2);
        EXPECT_EQ(count(db, "SELECT count(*) FROM genome"), 100);
    });
}

// Opening refuses, saying why, and leaves a file that is not ours as it was.
TEST(Journal, RefusesWhatItCannotUseAndLeavesItAlone)
{
    temp_folder folder;
    const std::string text_file = (folder.path / "notes.txt").string();
    std::ofstream(text_file) << "my notes, not a database\n";
    const std::string newer = (folder.path / "newer.sqlite").string();
    { journal j(newer, session_info{}); }
    sqlite3* db = nullptr;
    sqlite3_open(newer.c_str(), &db);
    // The number has to stay above schema_version: at or below it, this file would no longer count
    // as newer and the case would test nothing.
    sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::string edited = (folder.path / "edited.sqlite").string();
    { journal j(edited, session_info{}); }
    // Turns round the parent check in the stored text of the genome table while its name, columns
    // and version stay the same. Only a comparison of the table's definition can notice that.
    run_sql(edited, "PRAGMA writable_schema = ON; "
                    "UPDATE sqlite_schema SET sql = replace(sql, 'parent < id', 'parent > id') WHERE name = 'genome'");
    const std::filesystem::path locked = folder.path / "locked";
    std::filesystem::create_directory(locked);
    // Without write permission no journal can be created inside. Read and execute stay, so that
    // temp_folder can still list this empty folder when it removes everything.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);

    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {text_file, "it is not an SQLite database"},
        {newer, "its schema version 7 is newer than this program's (" + std::to_string(schema_version) + ")"},
        {edited, "its tables are not those of a Florama journal: table genome is not as this program makes it"},
        {(locked / "journal.sqlite").string(), "cannot open it"},
        {(folder.path / "missing" / "journal.sqlite").string(),
         "cannot open it: its folder " + (folder.path / "missing").string() + " does not exist"},
    };
    for (const auto& c : cases) {
        if (c.path.find("locked") != std::string::npos && geteuid() == 0)
            continue;  // root writes anywhere
        try {
            journal j(c.path, session_info{});
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const journal_error& error) {
            // rfind with position 0 can match at the start alone, so this asks that the message
            // begins with the reason; more detail may follow it.
            EXPECT_EQ(std::string(error.what()).rfind(c.reason, 0), 0u) << error.what();
        }
    }
    std::ifstream back(text_file);
    std::string line;
    std::getline(back, line);
    EXPECT_EQ(line, "my notes, not a database");
    // The refusal must not have created the folder it complained about.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "missing"));
}

// Reads the whole file unchanged, so that two calls can show whether anything wrote to it in
// between.
std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A closed journal of a few hundred genomes; the path.
std::string filled_journal(const std::filesystem::path& folder)
{
    const std::string path = (folder / "journal.sqlite").string();
    genome_source paste;
    paste.origin = genome_origin::paste;
    journal j(path, session_info{});
    // Each text has 64 stars and a number, so all 300 differ, and together they take some 20 kB.
    // That spreads the genome table over several pages of 4 KiB.
    for (int i = 0; i < 300; ++i)
        j.record("click", std::make_shared<lineage_node>(std::string(64, '*') + std::to_string(i), paste));
    return path;
}

// The fault of a disk or a stray write: 4 KiB of random bytes over the
// genome table's first page.
void damage_a_table_page(const std::string& path)
{
    // The page number has to be read while the file is still intact, as the lookup itself goes
    // through the database.
    std::int64_t page = 0;
    journal::read(path, [&](sqlite3* db) { page = count(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'genome'"); });
    // Opened for both reading and writing, because opening for output alone would empty the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // SQLite counts pages from 1, so page 5, for example, starts at byte 16384. The sum holds for
    // pages of 4096 bytes.
    file.seekp((page - 1) * 4096);
    // The fixed seed makes the same bytes in every run, so a failure can be repeated.
    std::mt19937 bytes(7);
    for (int i = 0; i < 4096; ++i)
        file.put(static_cast<char>(bytes()));
}

// Opening for writing has to find the damage and refuse before it writes anything, even the row of
// a new session. Reading stays possible, and journal_damage then reports the fault as text instead
// of throwing.
TEST(Journal, ADamagedJournalIsSaidAndNeverWritten)
{
    temp_folder folder;
    const std::string path = filled_journal(folder.path);
    damage_a_table_page(path);
    // Taken after the damage and before the opening, so that any difference found later comes from
    // the refused opening.
    const std::string before = file_bytes(path);
    try {
        journal j(path, session_info{});
        ADD_FAILURE() << "a damaged journal was opened for writing";
    } catch (const journal_damaged& error) {
        EXPECT_EQ(std::string(error.what()).rfind("it is damaged: ", 0), 0u) << error.what();
    }
    EXPECT_EQ(file_bytes(path), before);
    std::string found;
    journal::read(path, [&](sqlite3* db) { found = journal_damage(db); });
    EXPECT_EQ(found.rfind("it is damaged: ", 0), 0u) << found;
}

// Readers leave nothing beside the journal, whether it is idle, read-only,
// left with an empty -wal (a gallery killed before it wrote) or written by
// a gallery at that moment, and read what was committed.
TEST(Journal, ReadingLeavesNoFileBesideTheJournal)
{
    using std::filesystem::perms;
    const perms read_write = perms::owner_read | perms::owner_write;
    const struct {
        const char* name;
        perms file;
        perms folder;
        bool empty_wal;
    } cases[] = {
        {"idle", read_write, perms::owner_all, false},
        {"empty -wal", read_write, perms::owner_all, true},
        {"read-only file", perms::owner_read, perms::owner_all, false},
        {"read-only folder", read_write, perms::owner_read | perms::owner_exec, false},
    };
    for (const auto& c : cases) {
        temp_folder folder;
        const std::string path = filled_journal(folder.path);
        if (c.empty_wal)
            std::ofstream(path + "-wal");
        std::filesystem::permissions(path, c.file);
        std::filesystem::permissions(folder.path, c.folder);
        // In these cases the gallery itself cannot write, which it must report as
        // journal_unwritable, while the read below still has to succeed.
        const bool read_only = c.file != read_write || c.folder != perms::owner_all;
        if (read_only && geteuid() != 0) {  // root writes anywhere
            EXPECT_THROW(journal(path, session_info{}), journal_unwritable) << c.name;
        }
        std::int64_t actions = 0;
        journal::read(path, [&](sqlite3* db) {
            actions = count(db, "SELECT count(*) FROM action");
            EXPECT_EQ(journal_damage(db), "") << c.name;
        });
        EXPECT_EQ(actions, 300) << c.name;
        // The empty -wal is neither removed nor added: it is there afterwards exactly when it was
        // there before.
        EXPECT_EQ(std::filesystem::exists(path + "-wal"), c.empty_wal) << c.name;
        // SQLite normally makes a -shm file for readers of a database in WAL mode, so its absence
        // shows that the read went another way.
        EXPECT_FALSE(std::filesystem::exists(path + "-shm")) << c.name;
        // Counts everything in the folder, to catch leftovers under any other name: the journal
        // alone, or the journal and the empty -wal.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), c.empty_wal ? 2 : 1) << c.name;
    }
    temp_folder folder;
    const std::string path = filled_journal(folder.path);
    journal live(path, session_info{});
    live.record("lock", std::make_shared<lineage_node>("live", genome_source{}));
    // Makes sure the action is committed while the gallery stays open. The read then has to find
    // 300 + 1 = 301 actions with a live writer beside it.
    live.flush();
    journal::read(path, [&](sqlite3* db) { EXPECT_EQ(count(db, "SELECT count(*) FROM action"), 301); });
}

}  // namespace

// A journal of version 1, from before children of two: readers read it as it
// is, the gallery's opening upgrades it, and a child of two then names both
// parents in the journal, in the lineage and in its origin's words.
TEST(JournalSchema, AVersionOneJournalIsUpgradedAndChildrenOfTwoNameBothParents)
{
    temp_folder folder;
    const std::string path = (folder.path / "journal.sqlite").string();
    genome_source random;
    random.origin = genome_origin::random;
    std::int64_t first = 0;
    {
        journal made(path, session_info{});
        const auto parent = std::make_shared<lineage_node>("*[+*]", random);
        made.record("click", parent);
        made.flush();
        // The id is known only after the flush, when the writer has stored the genome and set it
        // on the node.
        first = parent->id.load();
    }
    // Makes a version 1 file out of a current one by dropping second_parent from both tables that
    // have it and setting the version back.
    run_sql(path, "ALTER TABLE resume_genome DROP COLUMN second_parent; ALTER TABLE genome DROP COLUMN second_parent; "
                  "PRAGMA user_version = 1");
    journal::read(path, [&](sqlite3* db) {
        // Accepts version 1 as it stands, since a reader must not upgrade the file. The missing
        // column then reads as 0, meaning no second parent.
        check_schema(db);
        ASSERT_EQ(lineage(db, first).size(), 1u);
        EXPECT_EQ(lineage(db, first)[0].source.second_parent, 0);
    });

    journal upgraded(path, session_info{});
    lineage_registry registry;
    // Brings in the genome that is already stored, with its id, so that the child made from it
    // names this row as its parent.
    const lineage_ptr p1 = registry.adopt(std::make_shared<lineage_node>("*[+*]", random, nullptr, first));
    const lineage_ptr p2 = registry.node_of("*[-*]", random);  // not stored yet: stored with the child
    // The callback does nothing because a chain this short never has to be sent ahead. The last
    // argument is the second parent.
    const lineage_ptr child = registry.child_of(p1, "*[+-*]", 2, [](const lineage_ptr&) {}, p2);
    upgraded.record("click", child);
    upgraded.flush();
    EXPECT_EQ(upgraded.failure(), "");
    journal::read(path, [&](sqlite3* db) {
        EXPECT_EQ(count(db, "PRAGMA user_version"), schema_version);
        const std::vector<ancestor> line = lineage(db, child->id.load());
        // The line follows first parents, so it holds the child and p1. The second parent is named
        // in the child's source but is no entry of its own.
        ASSERT_EQ(line.size(), 2u);
        EXPECT_EQ(line[0].source.parent, first);
        EXPECT_EQ(line[0].source.second_parent, p2->id.load());
        EXPECT_GT(p2->id.load(), first);
        EXPECT_EQ(origin_text(line[0].source), "bred, 2 edits per pass, crossed with #" + std::to_string(p2->id.load()));
    });
}

// A child of two saved while neither it nor its second parent was stored
// comes back from the saved gallery naming both, and is recorded so; a
// journal of version 2, from before, still resumes and is upgraded.
TEST(JournalSchema, ASavedChildOfTwoKeepsItsSecondParentAcrossAResume)
{
    temp_folder folder;
    const std::string path = (folder.path / "journal.sqlite").string();
    genome_source random;
    random.origin = genome_origin::random;
    // Makes a journal with one stored genome and a saved gallery whose single cell holds a child
    // of it and of an unstored genome. Returns the stored parent's id; the journal is closed by
    // then, as it is local to the lambda.
    const auto saved_child = [&] {
        journal made(path, session_info{});
        lineage_registry registry;
        const lineage_ptr p1 = registry.node_of("*[+*]", random);
        made.record("click", p1);
        made.flush();
        const lineage_ptr p2 = registry.node_of("*[-*]", random);
        const lineage_ptr child = registry.child_of(p1, "*[+-*]", 2, [](const lineage_ptr&) {}, p2);
        gallery_snapshot snapshot;
        snapshot.columns = 1;
        snapshot.rows = 1;
        snapshot.cells = {{child, false, false, {}}};
        made.save_state(snapshot);
        made.flush();
        EXPECT_EQ(made.failure(), "");
        return p1->id.load();
    };
    const std::int64_t first = saved_child();
    std::vector<lineage_ptr> nodes;
    journal::read(path, [&](sqlite3* db) {
        const std::optional<resume_state> back = latest_resume_state(db);
        ASSERT_TRUE(back);
        const resume_genome& child = back->genomes[static_cast<std::size_t>(back->cells.at(0).genome)];
        EXPECT_EQ(child.source.parent, first);
        // No action was recorded for the second parent, so finding it shows that saving the
        // gallery stored it. If it were missing, -1 would match no id and fail the check.
        EXPECT_EQ(child.source.second_parent, find_genome(db, "*[-*]").value_or(-1));
        // The nodes outlive the connection they were read through, so the next block can record
        // one of them in a journal opened later.
        nodes = nodes_of(*back);
    });
    {
        journal resumed(path, session_info{});
        resumed.record("click", nodes.at(0));
        resumed.flush();
        EXPECT_EQ(resumed.failure(), "");
    }
    journal::read(path, [&](sqlite3* db) {
        const std::vector<ancestor> line = lineage(db, find_genome(db, "*[+-*]").value_or(-1));
        ASSERT_EQ(line.size(), 2u);
        EXPECT_EQ(line[0].source.parent, first);
        EXPECT_EQ(line[0].source.second_parent, find_genome(db, "*[-*]").value_or(-1));
    });

    // Starts over with a new file, because the first one has already been resumed and written to.
    std::filesystem::remove(path);
    saved_child();
    // Version 2 had second_parent in the genome table but not yet in the saved gallery, so just
    // one column is dropped here.
    run_sql(path, "ALTER TABLE resume_genome DROP COLUMN second_parent; PRAGMA user_version = 2");
    journal::read(path, [&](sqlite3* db) {
        const std::optional<resume_state> back = latest_resume_state(db);
        ASSERT_TRUE(back);
        // With no column to hold it, the second parent of the unstored child reads as 0, and the
        // rest of the state still comes back.
        EXPECT_EQ(back->genomes.at(static_cast<std::size_t>(back->cells.at(0).genome)).source.second_parent, 0);
    });
    journal upgraded(path, session_info{});
    upgraded.flush();
    EXPECT_EQ(upgraded.failure(), "");
    journal::read(path, [&](sqlite3* db) { EXPECT_EQ(count(db, "PRAGMA user_version"), schema_version); });
}
