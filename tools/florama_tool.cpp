// florama-tool - pictures and genomes from the command line.
//
// Runs the program's own engine without a toolkit: a raster of the asked
// size, painted by the very step that paints a gallery cell. Each command is
// one row of the table `commands`: its name, usage, help and handler.
#include "export/readers/picture_genomes.h"
#include "export/writers/animation_file.h"
#include "export/writers/picture_file.h"
#include "export/writers/ppm.h"
#include "export/writers/sheet.h"
#include "genome/codec.h"
#include "genome/genome_file.h"
#include "genome/genome_line.h"
#include "limits/input_limits.h"
#include "lsystem/turtle.h"
#include "numeric/extended.h"
#include "raster/fresh_child.h"
#include "raster/paint_record.h"
#include "tools/batch.h"
#include "tools/journal_commands.h"
#include "tools/option_table.h"
#include "tools/progress_bar.h"
#include "tools/whole_file_reader.h"
#include "variation/breed.h"
#include "variation/rnd2.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view help_heading =
    "florama-tool - render, inspect and breed Florama genomes without a window.\n\nCommands:\n";

constexpr std::string_view help_ending = R"(
GENOME: an argument beginning with "@" is decoded; anything else is the raw
genome text. --file F takes the whole content of F, byte for byte, instead
(decoded when it begins with "@"), or, when F is a picture from Florama
(see Formats), the genome it carries; a GENOME_FILE may be such a picture
too (a contact sheet gives its cells' genomes). "--" ends the options.

Batches: render and animate with --each GENOME_FILE write every genome of
the file, in file order, one file each, named by the --output template:
%n the line number (%04n zero-padded to 4 digits), %h a 12-digit hash of
the genome, %f the frame (animate: a PNG a frame), %% a percent sign.
A genome whose file cannot be written is named and the rest go on (exit
status 1 at the end). --shard K/N takes line i when (i - 1) mod N is K - 1:
N runs, K = 1 .. N, on one machine or many, write the files of one run.
Long renders, sheets and batches show a progress bar when standard error
is a terminal.
--help, anywhere before "--", prints this; --version prints the version.

Exit status: 0 done, 1 a file could not be read or written (or encode
refused a genome), 2 bad arguments.
)";
// About four seconds of growth: 48 frames at 12 a second by strokes, three
// generations a second by generations; the whole picture then stays 1.5 s.
constexpr int default_stroke_frames = 48;
constexpr int default_stroke_fps = 12;
constexpr int default_generation_fps = 3;
constexpr int max_fps = 50;  // a GIF's delays are whole hundredths, browsers slow those below 2
constexpr int default_animation_side = 512;
// A batch paints raster pictures of at most this many pixels one a core at
// once (each on one thread); larger ones, one at a time on every core, so
// memory stays that of one large picture.
constexpr long long one_a_core_area = 4096LL * 4096;
// The same for a batch of animations, whose writers hold a few frames each.
constexpr long long one_a_core_frame_area = 1024LL * 1024;

struct arguments {
    std::string command;
    int width = 400;
    int height = 400;
    bool size_given = false;
    std::optional<std::string> output;
    unsigned threads = 0;  // every core
    std::optional<std::uint32_t> seed;
    long long count = 1;
    int edits = default_edits_per_pass;
    mutation_focus focus = mutation_focus::everything;
    bool fresh = false;  // breed: children that would waste a cell bred again
    std::optional<int> cell;
    std::optional<int> columns;
    std::optional<std::string> file;
    bool lossy = false;    // encode: leave out what the encoded form cannot carry
    bool decimal = false;  // box and trace: decimal figures instead of hex floats
    std::optional<std::string> by;  // animate: strokes or generations
    std::optional<int> frames;      // animate
    std::optional<int> fps;         // animate
    bool loop = false;              // animate: forward, then back
    std::optional<std::string> each;  // render, animate: every genome of this file
    bool skip_existing = false;
    std::optional<shard> part;  // --each: only this shard's lines
    std::vector<std::string> positional;
};

// A failure that ends the program with status 1. main prints the message as it is, so it must
// already carry the "florama-tool: " prefix, which a usage_error gets from main instead.
struct io_error {
    std::string message;
};

// Splits at the first "x" and reads both sides straight into args. A throw may leave the width
// changed, which does no harm because the exception ends the command. The range is a second check
// with its own message: "0x400" reads well as two numbers and is refused only there.
void parse_size(std::string_view text, arguments& args)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos || !parse_number(text.substr(0, x), args.width) ||
        !parse_number(text.substr(x + 1), args.height))
        throw bad_value("--size", text, "expected WIDTHxHEIGHT in pixels, such as 400x400");
    if (args.width < 1 || args.height < 1 || args.width > max_picture_side || args.height > max_picture_side)
        throw bad_value("--size", text, "each side must be 1 to " + std::to_string(max_picture_side));
}

enum class request { run, help, version };

// --help or --version anywhere before "--" wins over everything else.
request what_is_asked(int argc, char** argv)
{
    // This scan knows nothing of options that take a value, so "--output --help" prints the help
    // too. The bare word "help" counts only in the command's place; further on it may be a genome
    // or a file name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h" || (i == 1 && arg == "help"))
            return request::help;
        if (arg == "--version")
            return request::version;
    }
    return request::run;
}

constexpr option_row<arguments> option_rows[] = {
    {"--size", "WxH", "picture size in pixels, each side 1 to\n32768 (default 400x400; a PPM at most\n67108864 pixels)\n",
     [](arguments& args, std::string_view value) {
         parse_size(value, args);
         args.size_given = true;
     }},
    {"--output", "FILE", "the file to write; with --each a name\ntemplate (%n, %04n, %h, %f, %%); \"-\":\na PNG on standard output\n",
     [](arguments& args, std::string_view value) { args.output = std::string(value); }},
    {"--threads", "N", "painting threads, 1 to 1024 (default\nevery core)\n",
     [](arguments& args, std::string_view value) {
         args.threads = number_in<unsigned>("--threads", value, 1, max_threads,
                                            "expected a thread count from 1 to " + std::to_string(max_threads));
     }},
    {"--seed", "N", "breed: the random source's seed\n",
     [](arguments& args, std::string_view value) {
         args.seed = number_in<std::uint32_t>("--seed", value, 0, UINT32_MAX);
     }},
    {"--count", "K", "breed: children to print (default 1)\n",
     [](arguments& args, std::string_view value) {
         args.count = number_in<long long>("--count", value, 0, LLONG_MAX, "expected a whole number, 0 or more");
     }},
    {"--edits", "E", "breed: edits per mutation pass, 1 to 64\n(default 2)\n",
     [](arguments& args, std::string_view value) {
         args.edits = number_in<int>("--edits", value, min_edits_per_pass, max_edits_per_pass);
     }},
    {"--focus", "WHAT", "breed: what mutation edits: colour,\nshape or all (default all)\n",
     [](arguments& args, std::string_view value) {
         constexpr std::pair<std::string_view, mutation_focus> names[] = {
             {"all", mutation_focus::everything}, {"colour", mutation_focus::colour}, {"shape", mutation_focus::shape}};
         const auto named = std::find_if(std::begin(names), std::end(names), [&](const auto& n) { return n.first == value; });
         if (named == std::end(names))
             throw bad_value("--focus", value, "expected colour, shape or all");
         args.focus = named->second;
     }},
    {"--fresh", "", "breed: breed again a child that would\nwaste a 238-pixel cell, as N does\n",
     [](arguments& args, std::string_view) { args.fresh = true; }},
    {"--cell", "PX", "sheet: cell size in pixels\n",
     [](arguments& args, std::string_view value) {
         args.cell = number_in<int>("--cell", value, INT_MIN, INT_MAX,
                                    "expected a cell size in pixels, 1 to " + std::to_string(max_sheet_cell));
     }},
    {"--columns", "N", "sheet: column count\n",
     [](arguments& args, std::string_view value) {
         args.columns = number_in<int>("--columns", value, INT_MIN, INT_MAX,
                                       "expected a column count, 1 or more (a PDF's at most 64)");
     }},
    {"--decimal", "", "box, trace: decimal figures, not hex\n",
     [](arguments& args, std::string_view) { args.decimal = true; }},
    {"--lossy", "", "encode: leave out the bytes the\nencoded form cannot carry\n",
     [](arguments& args, std::string_view) { args.lossy = true; }},
    {"--file", "F", "the genome is the content of F\n",
     [](arguments& args, std::string_view value) { args.file = std::string(value); }},
    {"--each", "F", "render, animate: every genome of the\ngenome file F (\"-\": standard input),\none file each, in file order\n",
     [](arguments& args, std::string_view value) { args.each = std::string(value); }},
    {"--skip-existing", "", "render, animate: leave every file\nalready there\n",
     [](arguments& args, std::string_view) { args.skip_existing = true; }},
    {"--shard", "K/N", "--each: only line i where (i - 1) mod N\nis K - 1 (1 <= K <= N)\n",
     [](arguments& args, std::string_view value) {
         std::string why;
         args.part = parse_shard(value, why);
         if (!args.part)
             throw bad_value("--shard", value, why);
     }},
    {"--by", "WHAT", "animate: strokes or generations\n(default strokes)\n",
     [](arguments& args, std::string_view value) { args.by = std::string(value); }},
    {"--frames", "N", "animate: frames of a growth by strokes\n(default 48)\n",
     [](arguments& args, std::string_view value) {
         args.frames = number_in<int>("--frames", value, INT_MIN, INT_MAX,
                                      "expected a frame count from 1 to " + std::to_string(max_growth_frames));
     }},
    {"--fps", "F", "animate: frames per second\n",
     [](arguments& args, std::string_view value) {
         args.fps = number_in<int>("--fps", value, INT_MIN, INT_MAX,
                                   "expected 1 to " + std::to_string(max_fps) + " frames a second, a whole number");
     }},
    {"--loop", "", "animate: the growth forward, then back,\nso it repeats without a jump\n",
     [](arguments& args, std::string_view) { args.loop = true; }},
};

arguments parse_arguments(int argc, char** argv)
{
    if (argc < 2)
        throw usage_error{"no command given"};
    arguments args;
    // The first word is the command whatever it looks like, so an option placed before it is
    // reported as an unknown command. Option parsing starts at index 2, past the program name and
    // this word.
    args.command = argv[1];
    args.positional = parse_options<arguments>(option_rows, argc, argv, 2, args, unknown_options::positional);
    return args;
}

// "cannot read PATH: reason" or "cannot write PATH: reason", the reason
// being the system's for the last failed call (errno), when it gave one.
io_error cannot(std::string_view what, const std::string& path, int error)
{
    // An error of 0 is replaced by EIO, as the message would otherwise give success as the reason
    // for the failure.
    return io_error{"florama-tool: cannot " + std::string(what) + " " + path + ": " +
                    std::generic_category().message(error != 0 ? error : EIO)};
}

std::string whole_file_content(const std::string& path)
{
    std::string content;
    int error = 0;
    if (!read_whole_file(path, content, error))
        throw cannot("read", path, error);
    return content;
}

// The genome named by --file (a picture file's own genome, or the file's
// content) or the first positional argument, decoded; the positional
// arguments that remain after it.
std::string take_genome(arguments& args)
{
    // The picture check has to come before the plain reading below, which would take the picture's
    // bytes for genome text. A genome carried by a picture is returned as stored, while a file's
    // content and an argument go through decode_genome.
    if (args.file && picture_file_kind_at(*args.file)) {
        std::string why;
        std::optional<std::string> genome = genome_in_picture_file(*args.file, &why);
        if (!genome)
            throw io_error{"florama-tool: " + *args.file + ": " + why};
        // Returning the string inside the optional would copy it, since only a whole local object
        // is moved implicitly.
        return std::move(*genome);
    }
    if (args.file)
        return decode_genome(whole_file_content(*args.file));
    if (args.positional.empty())
        throw usage_error{args.command + " needs a GENOME (or --file F)"};
    std::string genome = decode_genome(args.positional.front());
    // The genome leaves the list, so what remains is surplus for expect_no_more or the second
    // parent for run_breed. With --file nothing is removed, and the first positional argument
    // already counts as one of those.
    args.positional.erase(args.positional.begin());
    return genome;
}

// Call this after take_genome; before it, the genome itself would be reported as unexpected.
void expect_no_more(const arguments& args)
{
    if (!args.positional.empty())
        throw usage_error{"unexpected argument '" + args.positional.front() + "'"};
}

// Writes by length and without a format, so zero bytes and percent signs in a genome come out
// unchanged.
void print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// A coordinate as hex float (exact) or, for people, in decimal.
void print_figure(extended value, bool decimal, const char* after)
{
    // The string is a temporary that lives until the end of the whole printf call, so the pointer
    // from c_str stays valid while it is printed.
    std::printf("%s%s", (decimal ? extended_decimal(value, 10) : extended_hex(value)).c_str(), after);
}

// Records each stroke as the canvas would receive it.
struct stroke_printer {
    // First and without a default, so that run_trace can set it alone with
    // stroke_printer{args.decimal}; the colours then start at 0.
    bool decimal;
    int r = 0, g = 0, b = 0, a = 0;
    void set_color(int red, int green, int blue, int alpha)
    {
        r = red;
        g = green;
        b = blue;
        a = alpha;
    }
    // Prints one line a stroke: the colour last set, the five figures each followed by a space,
    // then the cap word, with puts adding the line feed. The colour stays in force until set_color
    // is called again, so strokes that follow without a new one print the same four numbers.
    void stroke_segment(extended x0, extended y0, extended x1, extended y1, extended thickness,
                        bool circular_caps)
    {
        std::printf("%d %d %d %d ", r, g, b, a);
        for (const extended figure : {x0, y0, x1, y1, thickness})
            print_figure(figure, decimal, " ");
        std::puts(circular_caps ? "round" : "flat");
    }
};

unsigned threads_of(const arguments& args) { return args.threads == 0 ? all_cores() : args.threads; }

int run_encode(arguments& args)
{
    const std::string genome = take_genome(args);
    expect_no_more(args);
    // Decided before anything is printed, so a refused genome leaves standard output empty. With
    // --lossy the same bytes are found and the encoding goes ahead.
    if (const std::string dropped = bytes_encoding_drops(genome); !dropped.empty() && !args.lossy)
        throw io_error{"florama-tool: the encoded form cannot carry these bytes of the genome:" + dropped +
                       "\n(they would be left out and the picture change; --lossy leaves them out)"};
    print(encode_genome(genome));
    print("\n");
    return 0;
}

int run_decode(arguments& args)
{
    const std::string genome = take_genome(args);
    expect_no_more(args);
    // The line feed printed after the genome is added here and is not part of it.
    print(genome);
    print("\n");
    return 0;
}

// The record of the one genome the command takes.
genome_record record_of_only_genome(arguments& args)
{
    // The constructor rewrites the genome and measures its picture, so the callers can read the
    // expanded text, the box and the strokes at once. A surplus argument is reported only after
    // that work, because the genome must first be taken off the list.
    genome_record record(take_genome(args));
    expect_no_more(args);
    return record;
}

int run_expand(arguments& args)
{
    // The record is a temporary, but it lives until print returns, so the view of its expanded
    // text stays valid.
    print(record_of_only_genome(args).expanded);
    print("\n");
    return 0;
}

int run_box(arguments& args)
{
    const genome_record record = record_of_only_genome(args);
    print_figure(record.min_x, args.decimal, " ");
    print_figure(record.max_x, args.decimal, " ");
    print_figure(record.min_y, args.decimal, " ");
    print_figure(record.max_y, args.decimal, "\n");
    return 0;
}

int run_trace(arguments& args)
{
    const genome_record record = record_of_only_genome(args);
    stroke_printer printer{args.decimal};
    // The same walk that paints a canvas draws into the printer, so the figures are in pixels of a
    // picture of the asked size.
    draw_picture(record, args.width, args.height, printer);
    return 0;
}

// Says so on standard error when the record's picture is blank.
void warn_if_blank(const genome_record& record)
{
    // The box starts inside out, the minimum at 1e300 and the maximum at -1e300, and only strokes
    // pull it into order. A minimum above the maximum therefore means that no stroke was drawn.
    if (record.min_x > record.max_x)
        std::fputs("florama-tool: the genome draws nothing, so the picture is blank: only \"*\" draws a stroke,\n"
                   "and a symbol without a rule is gone after the first rewriting, so a \"*\" stays only through\n"
                   "a rule that keeps it, \"**\". A tree to start from (the README reads it symbol by symbol):\n"
                   "  '2-$+((|[[|]]|++|--|$$|>>|((|rrr|bbb|**|1[*[+$-1][-$+1]*1]|99999999'\n",
                   stderr);
}

// The names the command writes: --output read as a template.
name_template output_template(const arguments& args)
{
    std::string why;
    const std::optional<name_template> names = name_template::parse(*args.output, &why);
    if (!names)
        throw bad_value("--output", *args.output, why);
    return *names;
}

// The genomes render or animate writes: every one of --each (its shard), or
// the one GENOME (--file F) as line 1.
struct genomes_to_write {
    std::vector<batch_genome> genomes;
    bool each = false;
};

genomes_to_write take_genomes(arguments& args, const name_template& names)
{
    if (!args.each) {
        if (args.part)
            throw usage_error{"--shard splits the genomes of --each GENOME_FILE"};
        genomes_to_write one;
        one.genomes.push_back({1, take_genome(args)});
        expect_no_more(args);
        return one;
    }
    if (args.file || !args.positional.empty())
        throw usage_error{"--each " + *args.each + " gives the genomes: no GENOME or --file beside it"};
    const std::string source = *args.each == "-" ? "standard input" : *args.each;
    std::string why;
    std::size_t in_file = 0;
    genomes_to_write all{batch_genomes(*args.each, args.part.value_or(shard{}), in_file, why), true};
    if (!why.empty())
        throw io_error{"florama-tool: cannot read " + source + ": " + why};
    if (in_file == 0)
        throw io_error{"florama-tool: no genome to read in " + source};
    if (in_file > 1 && !names.names_each_genome())
        throw usage_error{"--output " + *args.output + " names one file for the " + std::to_string(in_file) +
                          " genomes of " + source +
                          ": put %n (the line number; %04n pads it to 4 digits) or %h (a hash of the genome) "
                          "in the name, such as flower-%04n.png"};
    return all;
}

// What failed in writing `name`, as told after "florama-tool: ".
std::string cannot_write(const std::string& name, std::error_code why, int error)
{
    return "cannot write " + name + ": " + std::generic_category().message(why ? why.value() : error ? error : EIO);
}

using genome_writer = std::function<std::optional<std::string>(const batch_genome&, const std::string& name)>;

// Writes the one picture to a temporary file, then copies it to standard
// output, so what goes out is a whole file or nothing.
int write_to_standard_output(const batch_genome& genome, const genome_writer& write)
{
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder && *folder ? folder : "/tmp") + "/florama-tool-XXXXXX";
    const int made = mkstemp(name.data());
    if (made < 0)
        throw cannot("write", name, errno);
    ::close(made);
    const std::optional<std::string> failure = write(genome, name);
    std::string content;
    int error = 0;
    const bool read = !failure && read_whole_file(name, content, error);
    std::remove(name.c_str());
    if (failure)
        throw io_error{"florama-tool: " + *failure};
    if (!read)
        throw cannot("read", name, error);
    print(content);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw cannot("write", "standard output", errno);
    return 0;
}

// Writes every genome through `write`: one, its failure thrown as for any
// command; or a batch, each failure told and status 1 at the end.
int write_genomes(const arguments& args, const genomes_to_write& set, const name_template& names,
                  unsigned workers, const std::string& label,
                  const std::function<std::string(const batch_genome&, const std::string&)>& done_file,
                  const genome_writer& write)
{
    if (*args.output == "-")
        return write_to_standard_output(set.genomes.front(), write);
    batch_settings settings{set.each ? label : std::string(), workers, args.skip_existing};
    // A folder the template names outright is looked at once, not once a genome.
    if (const std::size_t slash = args.output->rfind('/');
        set.each && slash != std::string::npos && args.output->find('%') > slash) {
        const std::string folder = args.output->substr(0, slash == 0 ? 1 : slash);
        if (access(folder.c_str(), F_OK) != 0)
            throw cannot("write into the folder", folder, errno);
    }
    if (!set.each) {
        const batch_genome& genome = set.genomes.front();
        const std::string name = names.fill(genome.line, genome.genome);
        if (settings.skip_existing && access(done_file(genome, name).c_str(), F_OK) == 0)
            return 0;
        if (const std::optional<std::string> failure = write(genome, name))
            throw io_error{"florama-tool: " + *failure};
        return 0;
    }
    return run_batch(set.genomes, names, settings, done_file, write) == 0 ? 0 : 1;
}

// Says so on standard error when a batch's genome draws nothing.
void tell_if_blank(const genome_record& record, const genomes_to_write& set, std::size_t line)
{
    if (!set.each)
        warn_if_blank(record);
    else if (record.min_x > record.max_x)
        std::fprintf(stderr, "florama-tool: line %zu: the genome draws nothing, so its picture is blank\n", line);
}

std::string same_name(const batch_genome&, const std::string& name) { return name; }

// The painting helpers of the whole run, kept from picture to picture. Never
// destroyed: they sleep until the process ends, which ends them all at
// once, instead of holding the exit up while they are woken and joined one
// by one.
band_crew& run_crew()
{
    static band_crew* const crew = new band_crew;
    return *crew;
}

int run_render(arguments& args)
{
    if (!args.output)
        throw usage_error{"render needs --output FILE"};
    const bool to_standard_output = *args.output == "-";
    const auto still = [](const file_format_row& row) {
        return row.writer == format_writer::picture || row.writer == format_writer::ppm;
    };
    const std::optional<file_format> format = to_standard_output ? file_format::png : format_of_name(*args.output);
    if (!format || !still(row_of(*format)))
        throw bad_value("--output", *args.output,
                        "the name must end in " + listed_formats(still) + " (or be -: a PNG on standard output)");
    const name_template names = output_template(args);
    if (names.numbers_frames())
        throw bad_value("--output", *args.output,
                        "%f numbers an animation's frames; render writes one picture a genome");
    const bool ppm = *format == file_format::ppm;
    const long long area = static_cast<long long>(args.width) * args.height;
    if (ppm && area > max_ppm_area)
        throw bad_value("--size", std::to_string(args.width) + "x" + std::to_string(args.height),
                        "a PPM holds at most " + std::to_string(max_ppm_area) + " pixels");
    const genomes_to_write set = take_genomes(args, names);
    if (to_standard_output && set.each)
        throw usage_error{"--output -: standard output takes one picture, not every genome of --each"};
    const bool one_a_core =
        set.genomes.size() > 1 && row_of(*format).shape == format_shape::raster && area <= one_a_core_area;
    const unsigned painting = one_a_core ? 1 : threads_of(args);
    return write_genomes(args, set, names, one_a_core ? threads_of(args) : 1, "render", same_name,
                         [&](const batch_genome& genome, const std::string& name) -> std::optional<std::string> {
        // The painting threads start while the genome is expanded and
        // measured, not after: started after, they shared the first core
        // for a while. Where no thread can be started they start (or not)
        // with the painting, as the crew's own do.
        band_crew& crew = run_crew();
        std::optional<std::jthread> starter;
        if (row_of(*format).shape == format_shape::raster && painting > 1) {
            try {
                starter.emplace([&] { crew.start_helpers(static_cast<int>(painting) - 1); });
            } catch (const std::system_error&) {
            }
        }
        genome_record record(genome.genome);
        starter.reset();
        tell_if_blank(record, set, genome.line);
        errno = 0;
        std::error_code why;
        bool written;
        if (ppm) {
            raster_canvas canvas(args.width, args.height);
            paint_record(record, canvas, 255, painting, crew);
            written = write_ppm_file(canvas, name, &why);
        } else {
            std::optional<progress_bar> bar;
            if (!set.each)
                bar.emplace("render");
            written = write_picture_file(record, args.width, args.height, name, *format, painting, crew,
                                         [&](double done) {
                                             if (bar)
                                                 bar->show(done);
                                         }, &why);
        }
        if (written)
            return std::nullopt;
        return cannot_write(name, why, errno);
    });
}

int run_animate(arguments& args)
{
    if (!args.output)
        throw usage_error{"animate needs --output FILE"};
    const std::optional<animation_format> format = animation_format_of(*args.output);
    if (!format)
        throw bad_value("--output", *args.output,
                        "the name must end in " +
                            listed_formats([](const file_format_row& row) { return row.shape == format_shape::animation; }) +
                            ", or be a template of PNG frames with %f in it, such as frames/growth-%04f.png");
    const name_template names = output_template(args);
    animation_settings settings;
    if (args.by && *args.by != "strokes" && *args.by != "generations")
        throw bad_value("--by", *args.by, "expected strokes or generations");
    const bool by_strokes = args.by.value_or("strokes") == "strokes";
    settings.by = by_strokes ? growth_kind::strokes : growth_kind::generations;
    settings.loop = args.loop;
    if (args.frames && !by_strokes)
        throw usage_error{"--frames: a growth by generations shows one frame a generation"};
    settings.frames = args.frames.value_or(default_stroke_frames);
    if (settings.frames < 1 || settings.frames > max_growth_frames)
        throw bad_value("--frames", std::to_string(settings.frames),
                        "expected a frame count from 1 to " + std::to_string(max_growth_frames));
    const int fps = args.fps.value_or(by_strokes ? default_stroke_fps : default_generation_fps);
    if (fps < 1 || fps > max_fps)
        throw bad_value("--fps", std::to_string(fps), "expected 1 to " + std::to_string(max_fps) + " frames a second");
    settings.frame_milliseconds = (1000 + fps / 2) / fps;
    settings.width = args.size_given ? args.width : default_animation_side;
    settings.height = args.size_given ? args.height : default_animation_side;
    const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
    if (settings.width > max_animation_side || settings.height > max_animation_side)
        throw bad_value("--size", size, "an animation's sides are at most " + std::to_string(max_animation_side));
    const long long most_frames = (by_strokes ? settings.frames : generation_limit) * (settings.loop ? 2 : 1);
    if (most_frames * settings.width * settings.height > max_animation_pixels)
        throw bad_value("--size", size, "frames x width x height must stay within " +
                                            std::to_string(max_animation_pixels) + " pixels (fewer --frames)");
    if (const std::optional<std::string> refusal = animation_refusal(*format, settings))
        throw usage_error{"--output " + *args.output + ": " + *refusal};
    if (*args.output == "-")
        throw usage_error{"--output -: standard output takes a picture from render"};
    const genomes_to_write set = take_genomes(args, names);
    const bool one_a_core =
        set.genomes.size() > 1 && static_cast<long long>(settings.width) * settings.height <= one_a_core_frame_area;
    const unsigned painting = one_a_core ? 1 : threads_of(args);
    const bool frame_sequence = *format == file_format::png;
    // A frame sequence is there once its last frame is: frames are written in order.
    const auto done_file = [&](const batch_genome& genome, const std::string& name) {
        if (!frame_sequence)
            return name;
        genome_record record(genome.genome);
        return name_template::parse(name)->fill(genome.line, genome.genome, animation_frame_count(record, settings));
    };
    return write_genomes(args, set, names, one_a_core ? threads_of(args) : 1, "animate", done_file,
                         [&](const batch_genome& genome, const std::string& name) -> std::optional<std::string> {
        genome_record record(genome.genome);
        tell_if_blank(record, set, genome.line);
        std::optional<progress_bar> bar;
        if (!set.each)
            bar.emplace("animate");
        errno = 0;
        std::error_code why;
        if (write_animation_file(record, settings, name, *format, painting,
                                 [&](double done) {
                                     if (bar)
                                         bar->show(done);
                                 }, &why))
            return std::nullopt;
        return cannot_write(name, why, errno);
    });
}

// "--cell 0" or the like: the sheet setting that was refused, as given.
std::string refused_setting(const arguments& args, sheet_refusal::setting refused)
{
    switch (refused) {
    case sheet_refusal::setting::output:
        // run_sheet has checked that --output is there before it asks for a layout, so the value
        // exists.
        return "--output " + *args.output;
    case sheet_refusal::setting::cell:
        return "--cell " + (args.cell ? std::to_string(*args.cell) : std::string());
    case sheet_refusal::setting::columns:
        // Leaves the switch for the return below, which also gives the compiler a result on every
        // path.
        break;
    }
    return "--columns " + (args.columns ? std::to_string(*args.columns) : std::string());
}

// Plans the layout from the output name and the two sheet options first, then reads the genomes,
// then writes. A refused setting is thus a usage error given before the genome file is opened,
// while trouble with that file is an input error with status 1.
int run_sheet(arguments& args)
{
    if (!args.output)
        throw usage_error{"sheet needs --output FILE"};
    // Exactly one file is taken. In the second message the list holds at least two entries, so
    // index 1 exists.
    if (args.positional.size() != 1)
        throw usage_error{args.positional.empty() ? "sheet needs a GENOME_FILE"
                                                  : "unexpected argument '" + args.positional[1] + "'"};
    sheet_refusal refusal;
    const std::optional<sheet_layout> layout = plan_sheet_layout(*args.output, args.cell, args.columns, &refusal);
    if (!layout)
        throw usage_error{refused_setting(args, refusal.refused) + ": " + refusal.reason};
    std::string why;
    const genome_lines genomes = read_genomes_from_any_file(args.positional.front(), &why);
    // A reason means that reading failed; an empty list without a reason means that the file was
    // read but held no genome. The reason is tested first, or a failed reading could pass for an
    // empty file.
    if (!why.empty())
        throw io_error{"florama-tool: cannot read " + args.positional.front() + ": " + why};
    if (genomes.empty())
        throw io_error{"florama-tool: no genome to read in " + args.positional.front()};
    progress_bar bar("sheet");
    errno = 0;
    if (!write_sheet_file(genomes, *layout, *args.output, threads_of(args), [&](double done) { bar.show(done); }))
        throw cannot("write", *args.output, errno);
    return 0;
}

// Each picture's genome lines; a file without a genome is told and skipped.
int run_genome(arguments& args)
{
    if (args.positional.empty())
        throw usage_error{"genome needs a picture FILE"};
    // Once set to 1 it stays so: the remaining files are still printed, and the exit status tells
    // that at least one gave nothing.
    int status = 0;
    for (const std::string& path : args.positional) {
        std::string why;
        const std::optional<std::vector<std::string>> genomes = genomes_in_picture_file(path, &why);
        if (!genomes) {
            std::fprintf(stderr, "florama-tool: %s: %s\n", path.c_str(), why.c_str());
            status = 1;
            continue;
        }
        for (const std::string& genome : *genomes) {
            const genome_line line = line_for_genome(genome);
            print(line.text);
            print("\n");
            // The notice goes to standard error, so standard output holds genome lines alone and
            // can be saved as a genome file.
            if (!line.loss.empty())
                std::fprintf(stderr, "florama-tool: %s: a genome's line is %s (the file holds it exactly)\n",
                             path.c_str(), line.loss.c_str());
        }
    }
    return status;
}

int run_breed(arguments& args)
{
    if (!args.seed)
        throw usage_error{"breed needs --seed N"};
    const std::string p1 = take_genome(args);
    const std::string p2 = args.positional.empty() ? p1 : decode_genome(args.positional.front());
    if (args.positional.size() > 1)
        throw usage_error{"unexpected argument '" + args.positional[1] + "'"};
    random_seed(*args.seed);
    // As a generation of the gallery judges its children: in cells of the usual size,
    // against the parents' pictures and the children kept before.
    shown_pictures shown{{p1, p2}, {}};
    const child_picture_rules rules{usual_cell_side, usual_cell_side, 255, std::max(strokes_of(p1), strokes_of(p2)),
                                    &shown};
    if (args.fresh)
        paint_shown(rules);
    const auto breed_once = [&] { return breed_genome(p1, p2, args.edits, args.focus); };
    for (long long i = 0; i < args.count; ++i) {
        print(encode_genome(args.fresh ? breed_fresh_child(breed_once, rules).record->genome : breed_once()));
        print("\n");
    }
    return 0;
}

// One command: its name, its usage after "florama-tool ", what --help says of
// it (lines each ended by a line feed), and what runs it.
// A command runs on the shared arguments, or (run_own) reads argv itself
// and handles its own usage errors (journal_commands.h).
struct command {
    std::string_view name;
    std::string_view usage;
    std::string_view help;
    // Null in the rows that set run_own, which main therefore has to look at first.
    int (*run)(arguments& args);
    int (*run_own)(int argc, char** argv) = nullptr;
};

constexpr command commands[] = {
    {"expand", "expand GENOME", "print the expanded text and a line feed\n", run_expand},
    {"box", "box [--decimal] GENOME",
     "print min_x max_x min_y max_y (hex, %La;\n"
     "--decimal: 10 significant digits)\n",
     run_box},
    {"trace", "trace [--size WxH] [--decimal] GENOME",
     "print every stroke in drawing order:\n"
     "r g b a x0 y0 x1 y1 thickness round|flat\n"
     "(figures as box prints them)\n",
     run_trace},
    {"render", "render [--size WxH] [--threads N] [--skip-existing] --output FILE GENOME | --each GENOME_FILE [--shard K/N]",
     "paint the picture as a cell of that size\n"
     "does; FILE.ppm gets the raw PPM export,\n"
     "FILE.png a PNG of the same pixels,\n"
     "FILE.svg and FILE.pdf the same strokes\n"
     "as vector paths (--size in pixels for\n"
     "SVG, in points for PDF); painted by N\n"
     "threads (1 to 1024, default every\n"
     "core), the same pixels for any N\n",
     run_render},
    {"animate", "animate [--by strokes|generations] [--frames N] [--fps F] [--loop] [--size WxH] [--skip-existing] --output FILE GENOME | --each GENOME_FILE [--shard K/N]",
     "the picture growing, as a looping\n"
     "animation: FILE.webp (lossless),\n"
     "FILE.gif, a video FILE.webm (VP9) or\n"
     "FILE.mp4 (H.264, even sides), or PNG\n"
     "frames named by a template with %f\n"
     "(frames/growth-%04f.png); --loop plays\n"
     "it forward, then back. By strokes\n"
     "(default): N frames (default 48, at\n"
     "most 1000) of the strokes in drawing\n"
     "order; by generations: one frame per\n"
     "rewriting generation, each fitted to\n"
     "the frame. F frames a second (default\n"
     "12 by strokes, 3 by generations, at\n"
     "most 50); the whole picture then stays\n"
     "1.5 s; --size defaults to 512x512,\n"
     "each side at most 4096\n",
     run_animate},
    {"sheet", "sheet [--cell PX] [--columns N] [--threads N] --output FILE GENOME_FILE",
     "a contact sheet: every genome of the\n"
     "file in file order, in square cells of\n"
     "PX pixels (default 238, at most 2048)\n"
     "with its line number under it; N\n"
     "columns (default: about as wide as\n"
     "tall, at most 32768 pixels). FILE.png,\n"
     "or FILE.pdf: vector, on numbered A4\n"
     "pages (default 4 columns)\n",
     run_sheet},
    {"genome", "genome FILE...",
     "print the genome lines a picture or\n"
     "video from Florama carries (a sheet: one\n"
     "a cell); exit 1 for a file holding none\n",
     run_genome},
    {"breed", "breed --seed N [--count K] [--edits E] [--focus colour|shape|all] [--fresh] PARENT [PARENT2]",
     "seed the random source with N and print K\n"
     "children (default 1), encoded, one a line;\n"
     "E edits per mutation pass, 1 to 64\n"
     "(default 2, as the gallery breeds); the\n"
     "focus: edit only colour symbols, only\n"
     "the others, or all (default), as F does;\n"
     "--fresh: a child that would waste a cell\n"
     "is bred again, as N, M and O do\n",
     run_breed},
    {"encode", "encode [--lossy] GENOME",
     "print the encoded genome (\"@...\"); a\n"
     "genome with bytes it cannot carry is\n"
     "refused, unless --lossy leaves them out\n",
     run_encode},
    {"decode", "decode GENOME", "print the genome text\n", run_decode},
    {"lineage", "lineage [--journal F] [--depth N] --output TREE [--listed] GENOME | --file F",
     "the family tree of GENOME from the\n"
     "breeding journal, oldest at the top:\n"
     "thumbnails with generation and origin;\n"
     "TREE.svg, TREE.pdf or TREE.png; N\n"
     "ancestors at most (default 32, 1-200);\n"
     "--listed: GENOME as journal lists it\n",
     nullptr, run_lineage_command},
    {"journal", "journal [--journal F] [--count K]",
     "sessions and the newest K actions\n"
     "(default 50) of the journal, as\n"
     "tab-separated lines, every genome\n"
     "whole: \"@...\" encoded, else escaped\n"
     "(\\\\ and \\xHH); F defaults to the\n"
     "gallery's journal. Both only read\n"
     "the journal, and exit 1 when it is\n"
     "damaged\n",
     nullptr, run_journal_command},
};

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown name.
// Names are compared whole, so an abbreviation finds nothing.
const command* command_named(std::string_view name)
{
    for (const command& candidate : commands)
        if (candidate.name == name)
            return &candidate;
    return nullptr;
}

// A line a format: its extension, name, shape, and what writes and reads it.
std::string formats_help()
{
    std::string text;
    for (const file_format_row& row : file_format_rows()) {
        const std::string_view shape = row.shape == format_shape::raster   ? "raster"
                                       : row.shape == format_shape::vector ? "vector"
                                                                           : "animation";
        const std::string_view writer = row.writer == format_writer::picture ? "render"
                                        : row.writer == format_writer::ppm   ? "render"
                                        : row.writer == format_writer::video ? "animate (a video)"
                                                                             : "animate";
        std::string written_by = std::string(writer);
        if (row.format == file_format::png)
            written_by += ", animate (frames: %f)";
        if (row.writer == format_writer::video && !video_built())
            written_by = "not in this build (no FFmpeg)";
        text += help_entry("  " + std::string(row.extension) + "  " + std::string(row.name),
                           std::string(shape) + "; " + written_by + "; " +
                               (row.reader ? "carries its genome\n" : "carries no genome\n"),
                           20);
    }
    return text;
}

// The help: each command's usage, and what it does in a column beside it
// (below it when the usage is too long); then the options.
std::string help_text()
{
    std::string text(help_heading);
    for (const command& entry : commands)
        text += help_entry("  " + std::string(entry.usage), entry.help, 37);
    text += "\nOptions:\n" + option_help<arguments>(option_rows);
    text += "\nOptions of lineage and journal:\n" + journal_options_help();
    return text + "\nFormats (the name's extension picks one):\n" + formats_help() + std::string(help_ending);
}

}  // namespace

// Settles help and version first, then finds the command, parses its arguments and runs it, and
// turns each kind of exception into a message and an exit status. Commands return their own status
// when they end normally: 0, or 1 from run_genome when a file gave no genome.
int main(int argc, char** argv)
{
    // Declared outside the try block so that the handler for usage errors can show the usage of
    // the command that was running.
    const command* asked = nullptr;
    try {
        switch (what_is_asked(argc, argv)) {
        case request::help:
            print(help_text());
            return 0;
        case request::version:
            // The version must be a string literal macro, since it is joined to its neighbours at
            // compile time.
            print("florama-tool " FLORAMA_VERSION "\n");
            return 0;
        case request::run:
            break;
        }
        // With no argument at all this stays null, and parse_arguments then throws "no command
        // given".
        asked = argc > 1 ? command_named(argv[1]) : nullptr;
        // These commands have options of their own, so they must get argv before the shared parser
        // sees it.
        if (asked && asked->run_own)
            return asked->run_own(argc, argv);
        arguments args = parse_arguments(argc, argv);
        // Tested after the parsing, so an error in an option's value is reported ahead of an
        // unknown command.
        if (!asked)
            throw usage_error{"unknown command '" + args.command + "'"};
        return asked->run(args);
    } catch (const usage_error& error) {
        std::fprintf(stderr, "florama-tool: %s\n", error.message.c_str());
        // A string_view need not end in a zero byte, so its length goes along as the precision,
        // which printf expects as an int. Without a known command the line lists the shared
        // options instead.
        if (asked)
            std::fprintf(stderr, "usage: florama-tool %.*s\n", static_cast<int>(asked->usage.size()),
                         asked->usage.data());
        else
            std::fprintf(stderr, "usage: florama-tool COMMAND %s [GENOME] [PARENT2]\n",
                         option_usage<arguments>(option_rows).c_str());
        std::fputs("Try 'florama-tool --help'.\n", stderr);
        return 2;
    } catch (const io_error& error) {
        std::fprintf(stderr, "%s\n", error.message.c_str());
        return 1;
    } catch (const std::bad_alloc&) {
        std::fputs("florama-tool: out of memory\n", stderr);
        return 1;
    }
}
