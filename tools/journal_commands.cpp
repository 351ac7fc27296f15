/*
 * Runs two commands on a journal: one writes a genome's ancestry as a family tree file, the other
 * prints sessions and recent actions as tab-separated lines. Both parse their arguments into one
 * options struct, gather everything inside a single read of the journal, and produce output only
 * after that read has ended. Errors travel as exceptions up to one wrapper, which prints them and
 * turns them into exit statuses: 2 for wrong usage, 1 for a failed operation. A damaged journal
 * also gives 1, after its readable part has been shown.
 */
#include "tools/journal_commands.h"

#include "export/writers/family_tree.h"
#include "export/readers/picture_genomes.h"
#include "genome/codec.h"
#include "journal/journal.h"
#include "journal/journal_path.h"
#include "journal/journal_store.h"
#include "tools/listed_genome.h"
#include "tools/option_table.h"
#include "tools/whole_file_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr int default_depth = 32;
constexpr int max_depth = 200;  // a PNG tree stays within Cairo's 32767 rows

// Shared by both commands; each command's option table decides which of these fields its arguments
// can set, and the rest keep their defaults.
struct options {
    // May be empty when no default location exists; parse() refuses that.
    std::string journal = default_journal_path();
    std::optional<std::string> output;
    long long depth = default_depth;
    long long count = 50;
    std::optional<std::string> file;  // lineage: the genome is this file's content
    bool listed = false;              // lineage: GENOME as `journal` lists it
    std::vector<std::string> positional;
};

// Thrown to end a command. Status 2 means wrong arguments and makes reported_failure() add the
// usage text; status 1 is for failures while working.
struct failure {
    int status;
    std::string message;
};

// Kept apart from the tables so that both commands take the same option; journal_options_help()
// relies on its name to print it once.
constexpr option_row<options> journal_row = {
    "--journal", "F", "the journal to read (default: the\ngallery's)\n",
    [](options& parsed, std::string_view value) { parsed.journal = std::string(value); }};

constexpr option_row<options> lineage_rows[] = {
    journal_row,
    {"--depth", "N", "lineage: ancestors at most, 1 to 200\n(default 32)\n",
     [](options& parsed, std::string_view value) {
         parsed.depth = number_in<long long>("--depth", value, 1, max_depth);
     }},
    {"--output", "TREE", "lineage: the tree to write (.svg, .pdf\nor .png)\n",
     [](options& parsed, std::string_view value) { parsed.output = std::string(value); }},
    {"--file", "F", "lineage: the genome is the content of F\n",
     [](options& parsed, std::string_view value) { parsed.file = std::string(value); }},
    {"--listed", "", "lineage: GENOME as journal lists it\n(\"@...\" encoded, else escaped)\n",
     [](options& parsed, std::string_view) { parsed.listed = true; }},
};

constexpr option_row<options> listing_rows[] = {
    journal_row,
    {"--count", "K", "journal: actions to list (default 50)\n",
     [](options& parsed, std::string_view value) {
         // 0 is accepted as a count, whereas --depth starts at 1.
         parsed.count = number_in<long long>("--count", value, 0, 1000000000);
     }},
};

options parse(int argc, char** argv, std::span<const option_row<options>> rows)
{
    options parsed;
    parsed.positional = parse_options(rows, argc, argv, 2, parsed, unknown_options::refused);
    // Reached when there is no default path and also when --journal is given an empty value.
    if (parsed.journal.empty())
        throw failure{2, "no journal: give --journal F (neither XDG_DATA_HOME nor HOME is set)"};
    return parsed;
}

// Runs `query` on the journal, first asking it for damage, which is told
// in `damage` ("" when none is found).
void read_journal(const std::string& path, const std::function<void(sqlite3*)>& query, std::string& damage)
{
    try {
        journal::read(path, [&](sqlite3* db) {
            // Damage is looked for before the query, on the same open journal, so a caller holds
            // the finding next to the data it qualifies.
            damage = journal_damage(db);
            query(db);
        });
    } catch (const journal_error& error) {
        // Only journal_error is translated, into status 1; other exceptions from the query pass
        // through unchanged.
        throw failure{1, "cannot read the journal " + path + ": " + error.what()};
    }
}

// Status 1 with a warning when the journal was found damaged: what was
// read from it is shown, but may be incomplete.
int status_after(const std::string& path, const std::string& damage)
{
    if (damage.empty())
        return 0;
    std::fprintf(stderr, "florama-tool: the journal %s: %s; what it still holds is shown\n", path.c_str(),
                 damage.c_str());
    return 1;
}

// The genome the lineage command names: --file F (a picture's own genome,
// or the file's content), or GENOME (as listed with --listed).
std::string asked_genome(const options& parsed)
{
    // With --file the genome comes from the file alone, so a positional argument is refused rather
    // than ignored.
    if (parsed.file) {
        if (!parsed.positional.empty())
            throw failure{2, "unexpected argument '" + parsed.positional.front() + "'"};
        // The picture test must come first: a file that is not recognised as a picture has its
        // whole content decoded as a genome.
        if (picture_file_kind_at(*parsed.file)) {
            std::string why;
            std::optional<std::string> genome = genome_in_picture_file(*parsed.file, &why);
            if (!genome)
                throw failure{1, *parsed.file + ": " + why};
            return std::move(*genome);
        }
        std::string content;
        int error = 0;
        if (!read_whole_file(*parsed.file, content, error))
            throw failure{1, "cannot read " + *parsed.file + ": " + std::generic_category().message(error)};
        return decode_genome(content);
    }
    // The first positional argument is taken as GENOME, so with two or more the message names the
    // second, positional[1].
    if (parsed.positional.size() != 1)
        throw failure{2, parsed.positional.empty() ? "lineage needs a GENOME (or --file F)"
                                                   : "unexpected argument '" + parsed.positional[1] + "'"};
    if (!parsed.listed)
        return decode_genome(parsed.positional.front());
    const std::optional<std::string> genome = genome_of_listed(parsed.positional.front());
    if (!genome)
        throw failure{2, "--listed " + parsed.positional.front() + ": a \\ is followed by neither \\ nor xHH"};
    return *genome;
}

// Drops the fraction of a second: 86400.75 gives "1970-01-02T00:00:00Z". gmtime_r, not a
// local-time call, is what makes the literal Z true.
std::string utc(double seconds)
{
    const auto whole = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&whole, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Tabs and line feeds would break the columns: they become spaces.
std::string field(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// Genome 16 in generation 2 gives "generation 2  #16".
std::string heading_of(const ancestor& a, std::size_t generation)
{
    return "generation " + std::to_string(generation) + "  #" + std::to_string(a.id);
}

// The tree's rows, oldest first, of `line` (nearest first). Generations are
// counted back from the picture, as the gallery's ancestry view counts them:
// the picture is generation 1, its parent generation 2, and so on.
std::vector<family_tree_row> tree_rows(const std::vector<ancestor>& line)
{
    std::vector<family_tree_row> rows;
    // The test runs before the decrement, so an empty line ends at once and the unsigned index
    // does not wrap in the body. With three ancestors, back is 2, 1, 0 and the generations come
    // out as 3, 2, 1.
    for (std::size_t back = line.size(); back-- > 0;) {
        const ancestor& a = line[back];
        rows.push_back({a.text, heading_of(a, back + 1), origin_text(a.source), back + 1, {}, {}});
    }
    return rows;
}

// "parents #16 and #12" of a child of two, "parent #16" of one.
std::string parents_text(const genome_source& source)
{
    // Ids of 0 or below count as no parent; the result is then empty, as it is for an origin other
    // than bred.
    if (source.origin != genome_origin::bred || source.parent <= 0)
        return {};
    if (source.second_parent <= 0)
        return "parent #" + std::to_string(source.parent);
    return "parents #" + std::to_string(source.parent) + " and #" + std::to_string(source.second_parent);
}

// The tree's rows of a family (journal_store.h), generations counted as in
// tree_rows; each row names its parents, and is joined to those shown.
std::vector<family_tree_row> tree_rows(const std::vector<family_member>& members)
{
    // Members must arrive grouped by generation, nearest first and by id within each. For #20
    // (generation 0), #12 and #16 (1), #5 (2), the rows become #5, #12, #16, #20. If #20 was bred
    // from #12 and #16, its parents are rows 1 and 2.
    std::vector<family_tree_row> rows;
    std::map<std::int64_t, std::size_t> row_of;  // by genome id
    for (auto member = members.rbegin(); member != members.rend();) {
        // The oldest generation first, each left to right by id.
        const auto end = std::find_if(member, members.rend(),
                                      [&](const family_member& m) { return m.generation != member->generation; });
        // The outer walk is reversed, so each group is walked back from its end to restore the
        // left-to-right order of ids.
        for (auto at = end; at != member;) {
            const ancestor& a = (--at)->genome;
            const std::size_t generation = static_cast<std::size_t>(at->generation) + 1;
            // Records the row's index before it is pushed, so later, younger rows can point to it.
            row_of[a.id] = rows.size();
            rows.push_back({a.text, heading_of(a, generation), origin_text(a.source), generation, {},
                            parents_text(a.source)});
            // Parents are joined by row index, which works because older generations already have
            // their rows. A parent outside the fetched family gets no link, though parents_text()
            // still names it.
            for (const std::int64_t parent : {a.source.parent, a.source.second_parent})
                if (const auto shown = row_of.find(parent); parent > 0 && shown != row_of.end())
                    rows.back().parents.push_back(shown->second);
        }
        member = end;
    }
    return rows;
}

int lineage_command(int argc, char** argv)
{
    options parsed = parse(argc, argv, lineage_rows);
    if (!parsed.output)
        throw failure{2, "lineage needs --output TREE (.svg, .pdf or .png)"};
    // The output name is checked before the genome or journal is read, so a wrong extension fails
    // early.
    const std::optional<file_format> format = format_of_name(*parsed.output);
    if (!format || !family_tree_format(*format))
        throw failure{2, "--output " + *parsed.output + ": a tree is a " +
                             listed_formats([](const file_format_row& row) { return family_tree_format(row.format); }) +
                             " file"};
    const std::string genome = asked_genome(parsed);
    std::vector<ancestor> line;
    std::vector<family_tree_row> rows;
    lineage_extent extent;
    std::string damage;
    read_journal(parsed.journal, [&](sqlite3* db) {
        const std::optional<std::int64_t> id = find_genome(db, genome);
        // An unknown genome leaves the line empty, which is reported once the read is over.
        line = id ? lineage(db, *id, parsed.depth) : std::vector<ancestor>();
        extent = id ? measure_lineage(db, *id) : lineage_extent();
        // A line of first parents is drawn as it is; where a child has two,
        // the tree branches.
        const bool crossed = std::any_of(line.begin(), line.end(),
                                         [](const ancestor& a) { return a.source.second_parent > 0; });
        // Dereferencing id holds here: crossed needs an entry in line, and line has entries only
        // when id was found.
        rows = crossed ? tree_rows(family(db, *id, parsed.depth)) : tree_rows(line);
    }, damage);
    if (line.empty())
        throw failure{1, "the genome " + listed_genome(genome) + " is not in the journal " + parsed.journal};
    // Damage found in the journal itself takes precedence; a broken line of descent is told only
    // when there is none.
    if (extent.broken_at && damage.empty())
        damage = broken_lineage_text(extent);
    std::error_code why;
    if (!write_family_tree(rows, genome, *parsed.output, *format, why))
        throw failure{1, "cannot write " + *parsed.output + ": " + why.message()};
    // The tree is already written at this point, so status 1 here can come with a finished file.
    return status_after(parsed.journal, damage);
}

int listing_command(int argc, char** argv)
{
    const options parsed = parse(argc, argv, listing_rows);
    if (!parsed.positional.empty())
        throw failure{2, "unexpected argument '" + parsed.positional.front() + "'"};
    std::vector<session_row> all_sessions;
    std::vector<action_row> actions;
    std::vector<std::string> genomes;
    std::string damage;
    read_journal(parsed.journal, [&](sqlite3* db) {
        all_sessions = sessions(db);
        actions = recent_actions(db, parsed.count);
        genomes.clear();
        for (const action_row& action : actions) {
            // Depth 0 asks for the genome itself without ancestors. If nothing comes back, an
            // empty string is stored so that genomes stays index for index with actions.
            const std::vector<ancestor> self = lineage(db, action.genome, 0);
            genomes.push_back(self.empty() ? std::string() : listed_genome(self.front().text));
        }
    }, damage);
    // A session without an end time shows "-", which keeps its ten columns in place.
    for (const session_row& s : all_sessions)
        std::printf("session\t%lld\t%s\t%s\t%lld\t%s\t%lld\t%lld\t%s\t%lld\n", static_cast<long long>(s.id),
                    utc(s.started).c_str(), s.ended ? utc(*s.ended).c_str() : "-", static_cast<long long>(s.pid),
                    field(s.prefs).c_str(), static_cast<long long>(s.seed), static_cast<long long>(s.shuffle_seed),
                    field(s.genome_file).c_str(), static_cast<long long>(s.actions));
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const action_row& a = actions[i];
        // The genome's text skips field() because it is the form --listed reads back, and a
        // replaced character would change it. The file is an eighth column, present only when
        // there is one.
        std::printf("action\t%lld\t%lld\t%s\t%s\t%lld\t%s", static_cast<long long>(a.id),
                    static_cast<long long>(a.session), utc(a.time).c_str(), field(a.kind).c_str(),
                    static_cast<long long>(a.genome), genomes[i].c_str());
        if (!a.file.empty())
            std::printf("\t%s", field(a.file).c_str());
        std::printf("\n");
    }
    // A failed write to stdout gives status 1 before any damage warning is considered.
    if (std::ferror(stdout))
        return 1;
    return status_after(parsed.journal, damage);
}

int reported_failure(const failure& f, const char* usage)
{
    std::fprintf(stderr, "florama-tool: %s\n", f.message.c_str());
    if (f.status == 2)
        std::fprintf(stderr, "usage: florama-tool %s\nTry 'florama-tool --help'.\n", usage);
    return f.status;
}

// Both commands run through here, so the helpers can throw from any depth. A usage_error becomes a
// failure of status 2 and so prints the usage too.
int reported(int (*command)(int, char**), const char* usage, int argc, char** argv)
{
    try {
        return command(argc, argv);
    } catch (const usage_error& error) {
        return reported_failure({2, error.message}, usage);
    } catch (const failure& f) {
        return reported_failure(f, usage);
    }
}

}  // namespace

// The usage text leaves out the program's name, which reported_failure() puts in front.
int run_lineage_command(int argc, char** argv)
{
    return reported(lineage_command, "lineage [--journal F] [--depth N] --output TREE [--listed] GENOME | --file F",
                    argc, argv);
}

int run_journal_command(int argc, char** argv)
{
    return reported(listing_command, "journal [--journal F] [--count K]", argc, argv);
}

// Starts with the lineage options and adds those listing options not yet there: --journal is
// skipped, --count is appended. The spaces around the searched name keep it from matching part of
// a longer option, and they depend on how option_help() lays out its lines.
std::string journal_options_help()
{
    std::string text = option_help<options>(lineage_rows);
    for (const option_row<options>& row : listing_rows)
        if (text.find("  " + std::string(row.name) + " ") == std::string::npos)
            text += option_help<options>(std::span(&row, 1));
    return text;
}
