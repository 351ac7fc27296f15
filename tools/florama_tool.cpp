// florama-tool - pictures and genomes from the command line.
//
// Runs the program's own engine without a toolkit: a raster of the asked
// size, painted by the very step that paints a gallery cell. See usage_text
// for the commands.
#include "raster/paint_record.h"
#include "export/picture_file.h"
#include "export/ppm.h"
#include "genome/codec.h"
#include "genome/genome_file.h"
#include "lsystem/turtle.h"
#include "numeric/extended.h"
#include "tools/progress_bar.h"
#include "export/sheet.h"
#include "variation/breed.h"
#include "variation/rnd2.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* usage_line =
    "usage: florama-tool COMMAND [--size WxH] [--output FILE] [--threads N] [--seed N] [--count K] "
    "[--cell PX] [--columns N] [--file F | GENOME] [PARENT2]\n";

constexpr const char* usage_text = R"(florama-tool - render, inspect and breed Florama genomes without a window.

Commands:
  expand GENOME                      print the expanded text and a line feed
  box GENOME                         print min_x max_x min_y max_y (hex, %La)
  trace [--size WxH] GENOME          print every stroke in drawing order:
                                     r g b a x0 y0 x1 y1 thickness round|flat
  render [--size WxH] [--threads N] --output FILE GENOME
                                     paint the picture as a cell of that size
                                     does; FILE.ppm gets the raw PPM export,
                                     FILE.png a PNG of the same pixels,
                                     FILE.svg and FILE.pdf the same strokes
                                     as vector paths (--size in pixels for
                                     SVG, in points for PDF); painted by N
                                     threads (1 to 1024, default every
                                     core), the same pixels for any N
  sheet [--cell PX] [--columns N] [--threads N] --output FILE GENOME_FILE
                                     a contact sheet: every genome of the
                                     file in file order, in square cells of
                                     PX pixels (default 238, at most 2048)
                                     with its line number under it; N
                                     columns (default: about as wide as
                                     tall, at most 32768 pixels). FILE.png,
                                     or FILE.pdf: vector, on numbered A4
                                     pages (default 4 columns)
  breed --seed N [--count K] PARENT [PARENT2]
                                     seed the random source with N and print K
                                     children (default 1), encoded, one a line
  encode GENOME                      print the encoded genome ("@...")
  decode GENOME                      print the genome text

GENOME: an argument beginning with "@" is decoded; anything else is the raw
genome text. --file F takes the whole content of F, byte for byte, instead
(decoded when it begins with "@"). "--" ends the options.
--size defaults to 400x400; each side 1 to 32768 (a PPM at most 67108864
pixels). Long renders and sheets show a progress bar when standard error is
a terminal.
--help, anywhere before "--", prints this; --version prints the version.

Exit status: 0 done, 1 a file could not be read or written, 2 bad arguments.
)";

constexpr long long max_ppm_area = 67108864;
constexpr unsigned max_threads = 1024;

struct arguments {
    std::string command;
    int width = 400;
    int height = 400;
    std::optional<std::string> output;
    unsigned threads = 0;  // every core
    std::optional<std::uint32_t> seed;
    long long count = 1;
    std::optional<int> cell;
    std::optional<int> columns;
    std::optional<std::string> file;
    std::vector<std::string> positional;
};

// Bad arguments; the message names the one that could not be used.
struct usage_error {
    std::string message;
};
struct io_error {
    std::string message;
};

// "OPTION VALUE: complaint", the form every bad option value is told in.
usage_error bad_value(std::string_view option, std::string_view text, std::string_view complaint)
{
    return {std::string(option) + " " + std::string(text) + ": " + std::string(complaint)};
}

// The whole of `text` as a decimal number; false when it is not one or does
// not fit.
template <class Number>
bool parse_number(std::string_view text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The value of `option` as a whole number, or a usage error saying what it
// must be.
template <class Number>
Number number_option(std::string_view option, std::string_view text, std::string_view expected)
{
    Number value{};
    if (!parse_number(text, value))
        throw bad_value(option, text, expected);
    return value;
}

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

arguments parse_arguments(int argc, char** argv)
{
    if (argc < 2)
        throw usage_error{"no command given"};
    arguments args;
    args.command = argv[1];
    bool options_done = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&]() -> std::string_view {
            if (i + 1 >= argc)
                throw usage_error{std::string(arg) + " needs a value"};
            return argv[++i];
        };
        if (options_done)
            args.positional.emplace_back(arg);
        else if (arg == "--")
            options_done = true;
        else if (arg == "--size")
            parse_size(value(), args);
        else if (arg == "--output")
            args.output = std::string(value());
        else if (arg == "--threads") {
            const std::string_view text = value();
            const std::string expected = "expected a thread count from 1 to " + std::to_string(max_threads);
            args.threads = number_option<unsigned>(arg, text, expected);
            if (args.threads < 1 || args.threads > max_threads)
                throw bad_value(arg, text, expected);
        } else if (arg == "--seed")
            args.seed = number_option<std::uint32_t>(arg, value(), "expected a whole number from 0 to 4294967295");
        else if (arg == "--count") {
            const std::string_view text = value();
            args.count = number_option<long long>(arg, text, "expected a whole number, 0 or more");
            if (args.count < 0)
                throw bad_value(arg, text, "expected a whole number, 0 or more");
        } else if (arg == "--cell")
            args.cell = number_option<int>(arg, value(), "expected a cell size in pixels");
        else if (arg == "--columns")
            args.columns = number_option<int>(arg, value(), "expected a column count");
        else if (arg == "--file")
            args.file = std::string(value());
        else
            args.positional.emplace_back(arg);
    }
    return args;
}

std::string read_whole_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    if (!in || !(content << in.rdbuf()) || in.bad())
        throw io_error{"florama-tool: cannot read " + path};
    return content.str();
}

// The genome named by --file or the first positional argument, decoded;
// the positional arguments that remain after it.
std::string take_genome(arguments& args)
{
    if (args.file)
        return decode_genome(read_whole_file(*args.file));
    if (args.positional.empty())
        throw usage_error{args.command + " needs a GENOME (or --file F)"};
    std::string genome = decode_genome(args.positional.front());
    args.positional.erase(args.positional.begin());
    return genome;
}

void expect_no_more(const arguments& args)
{
    if (!args.positional.empty())
        throw usage_error{"unexpected argument '" + args.positional.front() + "'"};
}

void print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Records each stroke as the canvas would receive it.
struct stroke_printer {
    int r = 0, g = 0, b = 0, a = 0;
    void set_color(int red, int green, int blue, int alpha)
    {
        r = red;
        g = green;
        b = blue;
        a = alpha;
    }
    void stroke_segment(extended x0, extended y0, extended x1, extended y1, extended thickness,
                        bool circular_caps)
    {
        std::printf("%d %d %d %d %s %s %s %s %s %s\n", r, g, b, a, extended_hex(x0).c_str(),
                    extended_hex(y0).c_str(), extended_hex(x1).c_str(), extended_hex(y1).c_str(),
                    extended_hex(thickness).c_str(), circular_caps ? "round" : "flat");
    }
};

unsigned threads_of(const arguments& args) { return args.threads == 0 ? all_cores() : args.threads; }

bool ends_with(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Why plan_sheet_layout took none of the sheet's output, cell and columns.
usage_error unaccepted_sheet_layout(const arguments& args)
{
    if (!ends_with(*args.output, ".png") && !ends_with(*args.output, ".pdf"))
        return bad_value("--output", *args.output, "a sheet is a .png or a .pdf file");
    if (args.cell && (*args.cell < 1 || *args.cell > max_sheet_cell))
        return bad_value("--cell", std::to_string(*args.cell), "must be 1 to " + std::to_string(max_sheet_cell));
    return bad_value("--columns", args.columns ? std::to_string(*args.columns) : "",
                     "a PNG sheet must stay within " + std::to_string(max_sheet_width) +
                         " pixels of width, a PDF have 1 to 64 columns");
}

int run(arguments args)
{
    const std::string& command = args.command;
    if (command == "encode" || command == "decode") {
        const std::string genome = take_genome(args);
        expect_no_more(args);
        print(command == "encode" ? encode_genome(genome) : genome);
        print("\n");
        return 0;
    }
    if (command == "expand" || command == "box" || command == "trace") {
        const genome_record record(nullptr, take_genome(args));
        expect_no_more(args);
        if (command == "expand") {
            print(record.expanded);
            print("\n");
        } else if (command == "box") {
            std::printf("%s %s %s %s\n", extended_hex(record.min_x).c_str(), extended_hex(record.max_x).c_str(),
                        extended_hex(record.min_y).c_str(), extended_hex(record.max_y).c_str());
        } else {
            stroke_printer printer;
            draw_picture(record, args.width, args.height, printer);
        }
        return 0;
    }
    if (command == "render") {
        const bool ppm = args.output && ends_with(*args.output, ".ppm");
        const std::optional<picture_format> format = args.output ? picture_format_of(*args.output) : std::nullopt;
        if (!args.output)
            throw usage_error{"render needs --output FILE"};
        if (!ppm && !format)
            throw bad_value("--output", *args.output, "the name must end in .ppm, .png, .svg or .pdf");
        if (ppm && static_cast<long long>(args.width) * args.height > max_ppm_area)
            throw bad_value("--size", std::to_string(args.width) + "x" + std::to_string(args.height),
                            "a PPM holds at most " + std::to_string(max_ppm_area) + " pixels");
        std::string genome = take_genome(args);
        expect_no_more(args);
        genome_record record(nullptr, std::move(genome));
        bool written;
        if (ppm) {
            raster_canvas canvas(args.width, args.height);
            paint_record(record, canvas, 255, args.threads);
            written = write_ppm_file(canvas, *args.output);
        } else {
            progress_bar bar("render");
            written = write_picture_file(record, args.width, args.height, *args.output, *format,
                                         threads_of(args), [&](double done) { bar.show(done); });
        }
        if (!written)
            throw io_error{"florama-tool: cannot write " + *args.output};
        return 0;
    }
    if (command == "sheet") {
        if (!args.output)
            throw usage_error{"sheet needs --output FILE"};
        if (args.positional.size() != 1)
            throw usage_error{args.positional.empty() ? "sheet needs a GENOME_FILE"
                                                      : "unexpected argument '" + args.positional[1] + "'"};
        const std::optional<sheet_layout> layout = plan_sheet_layout(*args.output, args.cell, args.columns);
        if (!layout)
            throw unaccepted_sheet_layout(args);
        const genome_lines genomes = read_genome_file(args.positional.front());
        if (genomes.empty())
            throw io_error{"florama-tool: no genome to read in " + args.positional.front()};
        progress_bar bar("sheet");
        if (!write_sheet_file(genomes, *layout, *args.output, threads_of(args),
                              [&](double done) { bar.show(done); }))
            throw io_error{"florama-tool: cannot write " + *args.output};
        return 0;
    }
    if (command == "breed") {
        if (!args.seed)
            throw usage_error{"breed needs --seed N"};
        const std::string p1 = take_genome(args);
        const std::string p2 = args.positional.empty() ? p1 : decode_genome(args.positional.front());
        if (args.positional.size() > 1)
            throw usage_error{"unexpected argument '" + args.positional[1] + "'"};
        random_seed(*args.seed);
        for (long long i = 0; i < args.count; ++i) {
            print(encode_genome(breed(nullptr, p1, p2)->genome));
            print("\n");
        }
        return 0;
    }
    throw usage_error{"unknown command '" + command + "'"};
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        switch (what_is_asked(argc, argv)) {
        case request::help:
            print(usage_text);
            return 0;
        case request::version:
            print("florama-tool " FLORAMA_VERSION "\n");
            return 0;
        case request::run:
            break;
        }
        return run(parse_arguments(argc, argv));
    } catch (const usage_error& error) {
        std::fprintf(stderr, "florama-tool: %s\n", error.message.c_str());
        std::fputs(usage_line, stderr);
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
