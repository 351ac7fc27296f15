/*
 * Implements two commands that read a journal database: one draws a genome's ancestry as an SVG,
 * PDF or PNG picture, the other prints sessions and actions as tab-separated lines. Each parses
 * its options from its own row table, copies what it needs out of the database inside a
 * read_journal callback, and produces output after that read has ended. Problems travel as thrown
 * failure or usage_error values up to reported, which turns them into a message and an exit
 * status. Damage found in the journal does not stop a command; it is told last and makes the
 * status 1.
 */
#include "tools/journal_commands.h"

#include "export/cairo_library.h"
#include "export/whole_file.h"
#include "genome/codec.h"
#include "journal/journal.h"
#include "journal/journal_path.h"
#include "journal/journal_store.h"
#include "lsystem/genome_record.h"
#include "raster/paint_record.h"
#include "raster/raster_canvas.h"
#include "tools/listed_genome.h"
#include "tools/option_table.h"
#include "tools/whole_file_reader.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cerrno>
#include <functional>
#include <cstdio>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// The help text in lineage_rows repeats this default and the maximum below by hand, so they must
// be changed together.
constexpr int default_depth = 32;
// With the genome itself added to 200 ancestors the tree has 201 rows: 2 * 24 + 201 * (128 + 32) -
// 32 = 32176 pixels high. A larger thumbnail, gap or margin lowers the depth that fits.
constexpr int max_depth = 200;  // a PNG tree stays within Cairo's 32767 rows
constexpr int thumbnail = 128;
constexpr int margin = 24;
constexpr int row_gap = 32;
constexpr int label_width = 420;

// One struct serves both commands; a field whose option is not in a command's table keeps its
// default there.
struct options {
    std::string journal = default_journal_path();
    std::optional<std::string> output;
    long long depth = default_depth;
    long long count = 50;
    std::optional<std::string> file;  // lineage: the genome is this file's content
    bool listed = false;              // lineage: GENOME as `journal` lists it
    std::vector<std::string> positional;
};

// Thrown to end a command. Status 2 means the command line was wrong and also prints the usage;
// status 1 means the work itself failed.
struct failure {
    int status;
    std::string message;
};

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
         parsed.count = number_in<long long>("--count", value, 0, 1000000000);
     }},
};

options parse(int argc, char** argv, std::span<const option_row<options>> rows)
{
    options parsed;
    // Parsing starts at index 2, after the program name and the command name.
    parsed.positional = parse_options(rows, argc, argv, 2, parsed, unknown_options::refused);
    // Tested after parsing, because a --journal option can still fill in a default path that came
    // out empty.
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
            // Damage is looked for before the query runs, so the caller knows of it even when the
            // query's results look normal. It is assigned, not appended, so a repeated call leaves
            // one text.
            damage = journal_damage(db);
            query(db);
        });
    } catch (const journal_error& error) {
        throw failure{1, "cannot read the journal " + path + ": " + error.what()};
    }
}

// Status 1 with a warning when the journal was found damaged: what was
// read from it is shown, but may be incomplete.
int status_after(const std::string& path, const std::string& damage)
{
    if (damage.empty())
        return 0;
    // The warning goes to stderr, which keeps the tab-separated listing on stdout clean for a
    // program that reads it.
    std::fprintf(stderr, "florama-tool: the journal %s is damaged (%s); what it still holds is shown\n", path.c_str(),
                 damage.c_str());
    return 1;
}

// The genome the lineage command names: --file F, or GENOME (as listed
// with --listed).
std::string asked_genome(const options& parsed)
{
    if (parsed.file) {
        // With --file the genome is already given, so a GENOME argument beside it is refused
        // rather than ignored.
        if (!parsed.positional.empty())
            throw failure{2, "unexpected argument '" + parsed.positional.front() + "'"};
        std::string content;
        int error = 0;
        if (!read_whole_file(*parsed.file, content, error))
            throw failure{1, "cannot read " + *parsed.file + ": " + std::generic_category().message(error)};
        return decode_genome(content);
    }
    // Exactly one GENOME is needed: none gets its own message, and with two or more the second is
    // named as the unexpected one.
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

std::string utc(double seconds)
{
    // The cast drops the fraction: 86400.7 becomes 86400 and prints as 1970-01-02T00:00:00Z. That
    // form takes 20 characters plus the terminator, well within the buffer.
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
    // One byte replaces one byte, so the length is kept, and UTF-8 text survives because these
    // codes never occur inside a multibyte character.
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// The genome's picture as a Cairo image, painted as a cell of that size.
cairo_surface_t* thumbnail_of(const std::string& genome)
{
    genome_record record(genome);
    raster_canvas canvas(thumbnail, thumbnail);
    paint_record(record, canvas, 255);
    // The caller owns the returned surface and must destroy it.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, thumbnail, thumbnail);
    // Cairo requires a flush before its pixels are touched directly, and the mark_dirty call after
    // the loop so that it does not use stale contents.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    // The stride is in bytes and may include padding, so rows are found through it and not through
    // the width.
    const int stride = cairo_image_surface_get_stride(image);
    const std::uint8_t* pixels = canvas.pixels();
    for (int y = 0; y < thumbnail; ++y)
        for (int x = 0; x < thumbnail; ++x) {
            // The canvas is packed, three bytes a pixel with no row padding: x = 5, y = 2 is at (2
            // * 128 + 5) * 3 = 783. Cairo's RGB24 is instead a native-endian 32-bit word with red
            // in bits 16 to 23, so 255, 128, 0 is stored as 0xFF8000 whatever the byte order.
            const std::uint8_t* p = pixels + (y * thumbnail + x) * 3;
            auto* out = reinterpret_cast<std::uint32_t*>(data + y * stride) + x;
            *out = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
    cairo_surface_mark_dirty(image);
    return image;
}

// Draws the line (nearest first) oldest at the top; `generation_of_first`
// is the generation of line.front().
void draw_tree(cairo_t* cr, const std::vector<ancestor>& line, std::int64_t generation_of_first)
{
    // A new RGB24 image starts out black, so without this fill the black labels of a PNG would be
    // invisible.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    const int n = static_cast<int>(line.size());
    for (int row = 0; row < n; ++row) {
        // The line runs from child to ancestor, so it is read backwards: with three entries, row 0
        // takes line[2].
        const ancestor& a = line[static_cast<std::size_t>(n - 1 - row)];
        const double top = margin + row * (thumbnail + row_gap);
        cairo_surface_t* image = thumbnail_of(a.text);
        cairo_set_source_surface(cr, image, margin, top);
        cairo_paint(cr);
        // This drops our own reference; the context keeps the image alive while it is still the
        // source.
        cairo_surface_destroy(image);
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        cairo_set_line_width(cr, 1);
        // A stroke is centred on its path, so the half-pixel shift makes a 1-wide frame cover
        // whole pixels, exactly on the thumbnail's outer edge.
        cairo_rectangle(cr, margin + 0.5, top + 0.5, thumbnail - 1, thumbnail - 1);
        cairo_stroke(cr);
        if (row + 1 < n) {
            // Joined to its child below.
            const double x = margin + thumbnail / 2.0;
            // In row 0 the thumbnail ends at y = 152 and the next begins at 184. The shaft stops
            // at 178, inside the head, whose tip is at 180, leaving 4 units free above the child.
            cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, x, top + thumbnail);
            cairo_line_to(cr, x, top + thumbnail + row_gap - 6);
            cairo_stroke(cr);
            cairo_move_to(cr, x - 5, top + thumbnail + row_gap - 10);
            cairo_line_to(cr, x, top + thumbnail + row_gap - 4);
            cairo_line_to(cr, x + 5, top + thumbnail + row_gap - 10);
            cairo_stroke(cr);
        }
        // Counts back from the newest: with generation_of_first 9 and three rows, the headings
        // read 7, 8 and 9.
        const std::int64_t generation = generation_of_first - (n - 1 - row);
        const std::string heading = "generation " + std::to_string(generation) + "  #" + std::to_string(a.id);
        const std::string origin = origin_text(a.source);
        std::string genome = encode_genome(a.text);
        // cairo_show_text does not wrap, so a long genome is cut to keep it from running on past
        // the label column.
        if (genome.size() > 48)
            genome = genome.substr(0, 48) + "...";
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_font_size(cr, 15);
        // Labels start at x = 176, one margin right of the thumbnail; the y values are text
        // baselines, not top edges.
        cairo_move_to(cr, margin * 2 + thumbnail, top + 28);
        cairo_show_text(cr, heading.c_str());
        cairo_set_font_size(cr, 13);
        cairo_move_to(cr, margin * 2 + thumbnail, top + 52);
        cairo_show_text(cr, origin.c_str());
        cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
        cairo_move_to(cr, margin * 2 + thumbnail, top + 76);
        cairo_show_text(cr, genome.c_str());
    }
}

bool ends_with(std::string_view text, std::string_view suffix)
{
    // The size is compared first because the subtraction would wrap around for a text shorter than
    // the suffix. Case counts: "tree.PNG" does not end with ".png".
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Cairo's write callback for all three formats. The closure is the whole_file given along with it,
// which must outlive the surface.
cairo_status_t write_to_file(void* closure, const unsigned char* data, unsigned int length)
{
    return static_cast<whole_file*>(closure)->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Draws the tree into `output` (.svg, .pdf or .png), whole or not at all;
// the reason of a failure in `why`.
bool write_tree(const std::string& output, const std::vector<ancestor>& line, std::int64_t generation_of_first,
                std::error_code& why)
{
    whole_file file(output);
    // Checked before any Cairo function is called here; the reason is kept in the file object,
    // from which the caller's error is taken.
    if (!cairo_ready())
        file.fail(ELIBACC);
    if (!file.stream()) {
        why = file.why();
        return false;
    }
    const int width = margin * 3 + thumbnail + label_width;
    // The last row has no gap below it, hence the subtraction: three rows give 48 + 480 - 32 =
    // 496. An empty line is excluded by lineage_command.
    const int height = margin * 2 + static_cast<int>(line.size()) * (thumbnail + row_gap) - row_gap;
    const bool png = ends_with(output, ".png");
    // SVG and PDF stream their output through the callback, while a PNG is drawn in memory first.
    // The last branch relies on lineage_command having refused other suffixes.
    cairo_surface_t* surface =
        ends_with(output, ".svg")   ? cairo_svg_surface_create_for_stream(write_to_file, &file, width, height)
        : ends_with(output, ".pdf") ? cairo_pdf_surface_create_for_stream(write_to_file, &file, width, height)
                                    : cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    draw_tree(cr, line, generation_of_first);
    cairo_destroy(cr);
    bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    // The PNG must be encoded before the surface is finished, since a finished surface can no
    // longer be used as a source.
    if (written && png)
        written = cairo_surface_write_to_png_stream(surface, write_to_file, &file) == CAIRO_STATUS_SUCCESS;
    // Finishing makes the SVG and PDF surfaces write out what they still hold, so errors can first
    // appear here and the status is read again. The commit has to come after this.
    cairo_surface_finish(surface);
    written = written && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!written)
        file.fail(EIO);
    written = file.commit();
    why = file.why();
    return written;
}

int lineage_command(int argc, char** argv)
{
    options parsed = parse(argc, argv, lineage_rows);
    // The output name is checked before the journal is opened, so a mistyped command fails without
    // any reading.
    if (!parsed.output)
        throw failure{2, "lineage needs --output TREE (.svg, .pdf or .png)"};
    if (!ends_with(*parsed.output, ".svg") && !ends_with(*parsed.output, ".pdf") && !ends_with(*parsed.output, ".png"))
        throw failure{2, "--output " + *parsed.output + ": a tree is a .svg, .pdf or .png file"};
    const std::string genome = asked_genome(parsed);
    std::vector<ancestor> line;
    lineage_extent extent;
    std::string damage;
    read_journal(parsed.journal, [&](sqlite3* db) {
        const std::optional<std::int64_t> id = find_genome(db, genome);
        line = id ? lineage(db, *id, parsed.depth) : std::vector<ancestor>();
        // The extent is measured without the depth limit, so generation numbers stay true when the
        // drawn line is cut short: for length 10 and depth 2, the three rows are 7, 8 and 9.
        extent = id ? measure_lineage(db, *id) : lineage_extent();
    }, damage);
    if (line.empty())
        throw failure{1, "the genome " + listed_genome(genome) + " is not in the journal " + parsed.journal};
    // Damage already found takes precedence; a broken lineage is told when nothing else was.
    if (extent.broken_at && damage.empty())
        damage = broken_lineage_text(extent);
    std::error_code why;
    if (!write_tree(*parsed.output, line, extent.length - 1, why))
        throw failure{1, "cannot write " + *parsed.output + ": " + why.message()};
    // The tree has been written by now, yet the status is still 1 if the journal was damaged.
    return status_after(parsed.journal, damage);
}

int listing_command(int argc, char** argv)
{
    const options parsed = parse(argc, argv, listing_rows);
    if (!parsed.positional.empty())
        throw failure{2, "unexpected argument '" + parsed.positional.front() + "'"};
    // Everything is collected first and printed after the read, so a journal that cannot be read
    // yields an error and no partial listing.
    std::vector<session_row> all_sessions;
    std::vector<action_row> actions;
    std::vector<std::string> genomes;
    std::string damage;
    read_journal(parsed.journal, [&](sqlite3* db) {
        all_sessions = sessions(db);
        actions = recent_actions(db, parsed.count);
        // genomes is filled by appending, so it starts empty on each run of the callback to keep
        // genomes[i] matched with actions[i].
        genomes.clear();
        for (const action_row& action : actions) {
            // Depth 0 asks for no ancestors, which leaves the genome itself. If it is not found,
            // an empty string holds its place so the indexes stay aligned.
            const std::vector<ancestor> self = lineage(db, action.genome, 0);
            genomes.push_back(self.empty() ? std::string() : listed_genome(self.front().text));
        }
    }, damage);
    for (const session_row& s : all_sessions)
        std::printf("session\t%lld\t%s\t%s\t%lld\t%s\t%lld\t%lld\t%s\t%lld\n", static_cast<long long>(s.id),
                    utc(s.started).c_str(), s.ended ? utc(*s.ended).c_str() : "-", static_cast<long long>(s.pid),
                    field(s.prefs).c_str(), static_cast<long long>(s.seed), static_cast<long long>(s.shuffle_seed),
                    field(s.genome_file).c_str(), static_cast<long long>(s.actions));
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const action_row& a = actions[i];
        // The genome is printed as listed_genome gives it, the form lineage --listed takes back.
        // The file is an optional eighth column, left out with its tab when empty.
        std::printf("action\t%lld\t%lld\t%s\t%s\t%lld\t%s", static_cast<long long>(a.id),
                    static_cast<long long>(a.session), utc(a.time).c_str(), field(a.kind).c_str(),
                    static_cast<long long>(a.genome), genomes[i].c_str());
        if (!a.file.empty())
            std::printf("\t%s", field(a.file).c_str());
        std::printf("\n");
    }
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

int reported(int (*command)(int, char**), const char* usage, int argc, char** argv)
{
    try {
        // Option errors arrive as usage_error and are given status 2, so they print the usage like
        // a failure of that status. Other exception types pass through.
        return command(argc, argv);
    } catch (const usage_error& error) {
        return reported_failure({2, error.message}, usage);
    } catch (const failure& f) {
        return reported_failure(f, usage);
    }
}

}  // namespace

int run_lineage_command(int argc, char** argv)
{
    return reported(lineage_command, "lineage [--journal F] [--depth N] --output TREE [--listed] GENOME | --file F",
                    argc, argv);
}

int run_journal_command(int argc, char** argv)
{
    return reported(listing_command, "journal [--journal F] [--count K]", argc, argv);
}

std::string journal_options_help()
{
    std::string text = option_help<options>(lineage_rows);
    // Rows shared by both tables, such as --journal, are to appear once. The spaces around the
    // name make the search match a whole option and not the start of a longer one.
    for (const option_row<options>& row : listing_rows)
        if (text.find("  " + std::string(row.name) + " ") == std::string::npos)
            text += option_help<options>(std::span(&row, 1));
    return text;
}
