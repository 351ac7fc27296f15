/*
 * Turns the argument list into a command_line record and prints the help from the same table that
 * drives the parsing. The parser walks the arguments once from left to right, looks each option up
 * in the table and lets the row's function write its fields into the record. Nothing is printed or
 * opened here: the outcome, errors included, is left in the record for the caller to act on.
 */
#include "app/settings/command_line.h"

#include "app/commands/command_table.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

// One row of the option table. The parser uses name, value_name and apply; the usage text uses
// name, value_name and help, so a row added to the table is both accepted and listed under
// Options.
struct option {
    std::string_view name;
    std::string_view value_name;  // empty: the option takes no value
    std::string_view help;
    // For an option without a value, the view passed in is empty and the row's function ignores
    // it.
    void (*apply)(command_line& line, std::string_view value);
};

// The rows print in this order under Options. The synopsis in usage_lines is written by hand, so a
// new option has to be added there as well. The lambdas capture nothing, which lets them convert
// to the plain function pointer in the row.
constexpr std::array options{
    option{"--browse", "GENOME_FILE", "show the file's genomes page by page, paused",
           [](command_line& line, std::string_view value) {
               line.browse = true;
               line.genome_file = std::string(value);
           }},
    option{"--pictures-folder", "", "work in Florama in your pictures folder, as the menu entry does",
           [](command_line& line, std::string_view) { line.pictures_folder = true; }},
    option{"--journal", "FILE", "keep the breeding journal in FILE",
           [](command_line& line, std::string_view value) { line.journal_file = std::string(value); }},
    option{"--no-journal", "", "keep no journal: nothing is recorded or saved",
           [](command_line& line, std::string_view) { line.no_journal = true; }},
    option{"--resume", "", "open the gallery as the last session left it",
           [](command_line& line, std::string_view) { line.resume = true; }},
    option{"--starter", "", "start from the starter collection of genomes shipped with Florama",
           [](command_line& line, std::string_view) { line.starter = true; }},
    option{"--help", "", "print this and exit",
           [](command_line& line, std::string_view) { line.asked = command_line::request::help; }},
    option{"--version", "", "print the version and exit",
           [](command_line& line, std::string_view) { line.asked = command_line::request::version; }},
};

constexpr std::string_view usage_lines =
    "usage: florama [--pictures-folder] [--journal FILE | --no-journal] [--resume]\n"
    "               [--starter] [GENOME_FILE]\n"
    "       florama [--pictures-folder] [--journal FILE | --no-journal]\n"
    "               --browse GENOME_FILE\n";

constexpr std::string_view about =
    "Breeds pictures by eye: each cell of the gallery shows the picture of a genome,\n"
    "and the cells are replaced one by one with children of the genomes you click.\n";

constexpr std::string_view files =
    "Files:\n"
    "  prefs.txt       in the working directory: four numbers, the column count\n"
    "                  (unused), the row count, the number of parents kept and\n"
    "                  the cycle time in seconds; 5 4 0 0.2 when absent\n"
    "  GENOME_FILE     genomes to start from, one a line (default: datafile)\n"
    "  datafile        in the working directory: where S and I append genomes\n"
    "  journal         $XDG_DATA_HOME/florama/journal.sqlite (else\n"
    "                  ~/.local/share/florama/journal.sqlite): actions, lineages,\n"
    "                  sessions and the gallery saved for --resume\n"
    "Environment: FLORAMA_THREADS, the number of painting threads (default: one\n"
    "a core).\n";

// Matches the whole name exactly: abbreviations and the form "--journal=FILE" are not found, and
// the parser reports them as unknown options.
const option* find_option(std::string_view name)
{
    for (const option& candidate : options)
        if (candidate.name == name)
            return &candidate;
    return nullptr;
}

}  // namespace

// Starts at index 1, past the program name. An error returns at once with the fields set so far,
// so "--help --bogus" ends as a usage error; of --help and --version, the later one wins.
command_line parse_command_line(int argc, const char* const* argv)
{
    command_line line;
    bool options_done = false;
    std::optional<std::string> first_file;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The length test makes a lone "-" and an empty argument file names rather than options.
        // The first "--" is not caught here and falls through to the test below; a second one is a
        // file name.
        if (options_done || arg.size() < 2 || arg.front() != '-') {
            if (!first_file)
                first_file = std::string(arg);
            else
                line.ignored_files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        const option* known = find_option(arg);
        if (!known) {
            line.asked = command_line::request::usage_error;
            line.error = "unknown option '" + std::string(arg) + "'";
            return line;
        }
        std::string_view value;
        if (!known->value_name.empty()) {
            if (i + 1 >= argc) {
                line.asked = command_line::request::usage_error;
                line.error = std::string(arg) + " needs a " + std::string(known->value_name);
                return line;
            }
            // Advancing i consumes the value, so the loop does not read it again as an option or a
            // file name. It is taken whatever it looks like, even when it begins with "-".
            value = argv[++i];
        }
        known->apply(line, value);
    }
    // A file given to --browse was already stored by its row and takes precedence over a plain
    // file name. With neither, genome_file stays empty and the default is left to the caller.
    if (!line.genome_file)
        line.genome_file = first_file;
    return line;
}

std::string usage_text()
{
    std::string text = std::string(usage_lines) + "\n" + std::string(about) + "\nOptions:\n";
    for (const option& row : options) {
        std::string left = std::string(row.name);
        if (!row.value_name.empty())
            left += " " + std::string(row.value_name);
        // Holds a row of at most 127 characters, line feed included; snprintf would cut a longer
        // one and drop its line feed. The widest left part, "--browse GENOME_FILE", is 20
        // characters and fits the column of 22.
        char padded[128];
        // The precision bounds the read of the help text, because a string_view does not promise a
        // closing NUL.
        std::snprintf(padded, sizeof padded, "  %-22s%.*s\n", left.c_str(), static_cast<int>(row.help.size()),
                      row.help.data());
        text += padded;
    }
    // "--" is handled by the parser itself and has no row in the table, so its line is added by
    // hand.
    text += "  --                    what follows is a file name, even if it begins with -\n";
    text += "\n" + keys_help() + "\n" + std::string(files);
    return text;
}

std::string version_text() { return "florama " FLORAMA_VERSION "\n"; }
