// florama-tool - pictures and genomes from the command line.
//
// Runs the program's own engine without a toolkit: a raster of the asked
// size, painted by the very step that paints a gallery cell. See usage_text
// for the commands.
#include "canvas/paint_record.h"
#include "canvas/picture_file.h"
#include "canvas/ppm.h"
#include "genome/codec.h"
#include "genome/genome_file.h"
#include "lsystem/turtle.h"
#include "tools/progress_bar.h"
#include "tools/sheet.h"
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
                                     PX pixels (default 238) with its line
                                     number under it; N columns (default:
                                     about as wide as tall, at most 32768
                                     pixels). FILE.png, or FILE.pdf: vector,
                                     on numbered A4 pages (default 4 columns)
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

struct usage_error {};
struct io_error {
    std::string message;
};

template <class Number>
Number parse_number(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw usage_error{};
    return value;
}

void parse_size(std::string_view text, arguments& args)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        throw usage_error{};
    args.width = parse_number<int>(text.substr(0, x));
    args.height = parse_number<int>(text.substr(x + 1));
    if (args.width < 1 || args.height < 1 || args.width > max_picture_side || args.height > max_picture_side)
        throw usage_error{};
}

arguments parse_arguments(int argc, char** argv)
{
    if (argc < 2)
        throw usage_error{};
    arguments args;
    args.command = argv[1];
    bool options_done = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&]() -> std::string_view {
            if (i + 1 >= argc)
                throw usage_error{};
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
            args.threads = parse_number<unsigned>(value());
            if (args.threads < 1 || args.threads > max_threads)
                throw usage_error{};
        } else if (arg == "--seed")
            args.seed = parse_number<std::uint32_t>(value());
        else if (arg == "--count")
            args.count = parse_number<long long>(value());
        else if (arg == "--cell")
            args.cell = parse_number<int>(value());
        else if (arg == "--columns")
            args.columns = parse_number<int>(value());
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
        throw usage_error{};
    std::string genome = decode_genome(args.positional.front());
    args.positional.erase(args.positional.begin());
    return genome;
}

void expect_no_more(const arguments& args)
{
    if (!args.positional.empty())
        throw usage_error{};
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
    void stroke_segment(long double x0, long double y0, long double x1, long double y1, long double thickness,
                        bool circular_caps)
    {
        std::printf("%d %d %d %d %La %La %La %La %La %s\n", r, g, b, a, x0, y0, x1, y1, thickness,
                    circular_caps ? "round" : "flat");
    }
};

unsigned threads_of(const arguments& args) { return args.threads == 0 ? all_cores() : args.threads; }

bool ends_with(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

int run(arguments args)
{
    const std::string& command = args.command;
    if (command == "--help" || command == "-h" || command == "help") {
        print(usage_text);
        return 0;
    }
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
            std::printf("%La %La %La %La\n", record.min_x, record.max_x, record.min_y, record.max_y);
        } else {
            stroke_printer printer;
            draw_picture(record, args.width, args.height, printer);
        }
        return 0;
    }
    if (command == "render") {
        const bool ppm = args.output && ends_with(*args.output, ".ppm");
        const std::optional<picture_format> format = args.output ? picture_format_of(*args.output) : std::nullopt;
        if (!ppm && !format)
            throw usage_error{};
        if (ppm && static_cast<long long>(args.width) * args.height > max_ppm_area)
            throw usage_error{};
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
        if (!args.output || args.positional.size() != 1)
            throw usage_error{};
        const std::optional<sheet_layout> layout = plan_sheet_layout(*args.output, args.cell, args.columns);
        if (!layout)
            throw usage_error{};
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
        if (!args.seed || args.count < 0)
            throw usage_error{};
        const std::string p1 = take_genome(args);
        const std::string p2 = args.positional.empty() ? p1 : decode_genome(args.positional.front());
        if (args.positional.size() > 1)
            throw usage_error{};
        random_seed(*args.seed);
        for (long long i = 0; i < args.count; ++i) {
            print(encode_genome(breed(nullptr, p1, p2)->genome));
            print("\n");
        }
        return 0;
    }
    throw usage_error{};
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return run(parse_arguments(argc, argv));
    } catch (const usage_error&) {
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
