/*
 * Writes genomes, sessions and actions to the journal, and follows a genome's parents back through
 * it. store_genome keeps one row per text by asking find_genome first. The ancestor walks rely on
 * a parent having a smaller id than its child, which stops them when the data holds a loop.
 * lineage follows first parents in one recursive query, family follows both parents with one
 * lookup per genome, and measure_lineage tells whether the first-parent line ends at a parent that
 * breaks that order.
 */
#include "journal/sql_statement.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

using journal_sql::bind_source;
using journal_sql::bounded_bytes;
using journal_sql::source_of;
using journal_sql::statement;
using journal_sql::within;

std::string origin_text(const genome_source& source)
{
    switch (source.origin) {
    case genome_origin::file:
        return "from " + source.file + " line " + std::to_string(source.line);
    case genome_origin::bred:
        // edited_by_hand is a marker kept in edits_per_pass, so it must be tested before the
        // number is printed as a count.
        if (source.edits_per_pass == edited_by_hand)
            return "edited by hand";
        return "bred, " + std::to_string(source.edits_per_pass) + " edits per pass" +
               (source.second_parent > 0 ? ", crossed with #" + std::to_string(source.second_parent) : "");
    case genome_origin::random:
        return "random";
    case genome_origin::paste:
        return "pasted";
    case genome_origin::unknown:
        break;
    }
    return "origin unknown";
}

// The schema's CHECK on genome.origin lists these same words, and origin_from_name compares
// against them, so a word changed here no longer matches existing rows.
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

genome_origin origin_from_name(std::string_view name)
{
    // `unknown` is not in the list because the fallback returns it, for its own name as for any
    // unrecognised one.
    for (genome_origin origin :
         {genome_origin::random, genome_origin::file, genome_origin::paste, genome_origin::bred})
        if (name == origin_name(origin))
            return origin;
    return genome_origin::unknown;
}

std::uint64_t genome_hash(std::string_view text)
{
    // This is 64-bit FNV-1a: xor first, then multiply, wrapping on overflow. The result is stored
    // in genome.hash, so a change here would keep find_genome from finding texts already stored.
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
        // The cast keeps a byte above 127 from being sign-extended where char is signed, which
        // would give another hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

std::optional<std::int64_t> find_genome(sqlite3* db, std::string_view text)
{
    // The hash narrows the search through the genome_by_hash index and the text decides, so two
    // texts with one hash stay apart. The text is bound as a blob, as store_genome stores it,
    // because SQLite never finds a blob equal to a text value.
    statement query(db, "SELECT id FROM genome WHERE hash = ?1 AND text = ?2");
    query.bind(1, static_cast<std::int64_t>(genome_hash(text))).bind_blob(2, text);
    if (query.step())
        return query.integer(0);
    return std::nullopt;
}

std::int64_t store_genome(sqlite3* db, std::string_view text, const genome_source& source, std::int64_t session,
                          double time)
{
    // For a text already there the first row stands: the source, session and time passed in are
    // not recorded.
    if (const auto found = find_genome(db, text))
        return *found;
    statement insert(db,
                     "INSERT INTO genome (hash, text, origin, file, line, parent, edits_per_pass, session, stored, "
                     "second_parent) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    insert.bind(1, static_cast<std::int64_t>(genome_hash(text))).bind_blob(2, text);
    // Fills parameters 3 to 7, origin to edits_per_pass; the second parent is bound separately
    // below.
    bind_source(insert, 3, source);
    if (session > 0)
        insert.bind(8, session);
    else
        insert.bind_null(8);
    insert.bind(9, time);
    if (source.origin == genome_origin::bred && source.second_parent > 0)
        insert.bind(10, source.second_parent);
    else
        insert.bind_null(10);
    insert.run();
    // The id is the table's rowid, and SQLite keeps the last one per connection, so it must be
    // read before another insert on `db`.
    return sqlite3_last_insert_rowid(db);
}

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

void end_session(sqlite3* db, std::int64_t session, double ended)
{
    statement update(db, "UPDATE session SET ended = ?2 WHERE id = ?1");
    update.bind(1, session).bind(2, ended).run();
}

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

namespace {

// The columns of an ancestor, as read_ancestor reads them.
std::string ancestor_columns(sqlite3* db)
{
    // Version 1 has no second_parent column, yet check_schema lets it be read; NULL holds the
    // place so that column 8 exists either way. The trailing space matters, as callers append
    // "FROM" directly.
    return "genome.id, " + within("genome.text", journal_genome_text_limit) + ", genome.origin, " +
           within("genome.file", journal_file_name_limit) +
           ", genome.line, genome.parent, genome.edits_per_pass, length(genome.text), " +
           (journal_sql::pragma_value(db, "PRAGMA user_version") >= 2 ? "genome.second_parent " : "NULL ");
}

// The ancestor of the row's ancestor_columns, none when its text is past the bound.
std::optional<ancestor> read_ancestor(const statement& row)
{
    std::optional<std::string> text = bounded_bytes(row, 1, 7, journal_genome_text_limit);
    if (!text)
        return std::nullopt;
    ancestor found{row.integer(0), std::move(*text), source_of(row, 2, 3, 4, 5, 6)};
    found.source.second_parent = row.integer(8);
    return found;
}

}  // namespace

std::vector<ancestor> lineage(sqlite3* db, std::int64_t id, std::int64_t depth)
{
    statement query(db, (ancestors_of_id + "SELECT " + ancestor_columns(db) +
                         "FROM up JOIN genome ON genome.id = up.id ORDER BY up.generation")
                            .c_str());
    // A negative depth means as far as the limit allows, and a larger one is cut to it.
    query.bind(1, id).bind(2, depth < 0 || depth > max_lineage_depth ? max_lineage_depth : depth);
    std::vector<ancestor> found;
    while (query.step()) {
        std::optional<ancestor> next = read_ancestor(query);
        // Stopping here, not skipping, keeps the result an unbroken line from the genome
        // backwards.
        if (!next)
            break;
        found.push_back(std::move(*next));
    }
    return found;
}

std::vector<family_member> family(sqlite3* db, std::int64_t id, std::int64_t depth)
{
    if (depth < 0 || depth > max_lineage_depth)
        depth = max_lineage_depth;
    statement row(db, ("SELECT " + ancestor_columns(db) + "FROM genome WHERE id = ?1").c_str());
    std::map<std::int64_t, ancestor> read;        // by id
    std::map<std::int64_t, std::int64_t> nearest;  // generations back by the shortest way; -1: not read
    std::size_t text_bytes = 0;
    // Marks the genome as seen before reading it, so one that fails is not tried again through
    // another child. The text budget does not apply to the first genome, so a single large text is
    // still returned. The statement is reset each time so that it can be bound again.
    const auto visit = [&](std::int64_t genome, std::int64_t generation) {
        nearest[genome] = -1;
        row.bind(1, genome);
        std::optional<ancestor> found = row.step() ? read_ancestor(row) : std::nullopt;
        row.reset();
        if (!found || (!read.empty() && text_bytes + found->text.size() > family_text_budget))
            return false;
        text_bytes += found->text.size();
        nearest[genome] = generation;
        read.emplace(genome, std::move(*found));
        return true;
    };
    if (!visit(id, 0))
        return {};
    // Breadth first, so that the bounds leave out the farthest ancestors.
    std::vector<std::int64_t> queue{id};
    // Goes by index because the queue grows inside the loop, which could invalidate iterators.
    for (std::size_t next = 0; next < queue.size() && read.size() < family_node_limit; ++next) {
        const std::int64_t child = queue[next];
        // The reference stays valid while visit adds to `read`, since inserting into a std::map
        // moves no elements.
        const genome_source& source = read.at(child).source;
        if (nearest[child] >= depth)
            continue;
        for (const std::int64_t parent : {source.parent, source.second_parent})
            if (parent > 0 && parent < child && !nearest.contains(parent) && read.size() < family_node_limit &&
                visit(parent, nearest[child] + 1))
                queue.push_back(parent);
    }
    // Children before parents (ids fall): each member's generation is one
    // above its farthest kept child.
    std::map<std::int64_t, std::int64_t> below;  // candidate generation by id
    std::map<std::int64_t, std::size_t> width;   // members by generation
    std::vector<family_member> kept;
    below[id] = 0;
    // Going down the ids, every kept child has proposed a generation before its parent's turn. If
    // 10 has parents 9 and 5, and 9 has parent 5, then 5 is first proposed as 1 and raised to 2 by
    // 9, though its shortest way is 1.
    for (auto at = read.rbegin(); at != read.rend(); ++at) {
        const auto candidate = below.find(at->first);
        // A member with no candidate has lost all its children to these bounds, so it is left out
        // too. The longest way can pass `depth` even where the shortest did not.
        if (candidate == below.end() || candidate->second > depth || width[candidate->second] >= family_generation_width)
            continue;
        ++width[candidate->second];
        kept.push_back({std::move(at->second), candidate->second});
        // The ancestor has just been moved out of `read`, so its parents are read from the kept
        // copy.
        const genome_source& source = kept.back().genome.source;
        for (const std::int64_t parent : {source.parent, source.second_parent})
            if (parent > 0 && parent < at->first && read.contains(parent))
                below[parent] = std::max(below[parent], candidate->second + 1);
    }
    std::sort(kept.begin(), kept.end(), [](const family_member& a, const family_member& b) {
        return a.generation != b.generation ? a.generation < b.generation : a.genome.id < b.genome.id;
    });
    return kept;
}

lineage_extent measure_lineage(sqlite3* db, std::int64_t id)
{
    lineage_extent extent;
    statement walk(db, (ancestors_of_id + R"sql(
SELECT count(*), (SELECT up.id FROM up ORDER BY up.generation DESC LIMIT 1) FROM up)sql").c_str());
    walk.bind(1, id).bind(2, max_lineage_depth);
    // For an id not in the journal the count is 0 and the oldest id is NULL, which leaves the
    // extent at its defaults.
    if (!walk.step() || walk.null(1))
        return extent;
    extent.length = walk.integer(0);
    const std::int64_t oldest = walk.integer(1);
    statement parent(db, "SELECT parent FROM genome WHERE id = ?1");
    parent.bind(1, oldest);
    if (!parent.step() || parent.null(0) || parent.integer(0) < oldest)
        return extent;  // an origin, or the depth bound reached
    // With parents 12 to 7 and 7 to 20, the walk keeps 12 and 7: length 2, broken at 7, broken
    // parent 20. If the parent of 20 is 12, the walk back from 20 meets 7 again and the line
    // loops.
    extent.broken_at = oldest;
    extent.broken_parent = parent.integer(0);
    // The parent's own line, followed the same way, comes back to `oldest`
    // when the parents make a loop.
    statement back(db, (ancestors_of_id + "SELECT count(*) FROM up WHERE id = ?3").c_str());
    back.bind(1, extent.broken_parent).bind(2, max_lineage_depth).bind(3, oldest);
    extent.loops = extent.broken_parent == oldest || (back.step() && back.integer(0) > 0);
    return extent;
}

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
