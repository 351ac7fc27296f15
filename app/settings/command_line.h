// command_line.h - what florama is asked to do by its arguments.
//
//   florama [GENOME_FILE]            the gallery, from GENOME_FILE (default
//                                    "datafile")
//   florama --browse GENOME_FILE     the same, showing the file page by page
//   florama --pictures-folder ...   any of these, in the user's Florama
//                                    folder (pictures_folder.h)
//   florama --journal FILE, --no-journal, --resume
//                                    the breeding journal (journal_link.h)
//   florama --starter                the gallery, from the starter
//                                    collection (starter_collection.h)
//   florama --help                   the usage (usage_text()), no window
//   florama --version                the version, no window
// Options come in any order before "--"; an argument after "--", or one
// that does not begin with "-", is a file name, and only the first file name
// counts: later ones are listed in ignored_files, for florama to say so. An unknown option, or one missing its
// value, is a usage error: one line naming it, exit status 2.
// Every option is a row of the table in command_line.cpp: a new option is
// a new row and a field here.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct command_line {
    enum class request { run, help, version, usage_error };
    request asked = request::run;
    std::optional<std::string> genome_file;  // the first file name given
    bool browse = false;                     // --browse: the file is browsed
    bool pictures_folder = false;            // --pictures-folder: work in the Florama folder
    std::optional<std::string> journal_file; // --journal FILE
    bool no_journal = false;                 // --no-journal (wins over --journal)
    bool resume = false;                     // --resume
    bool starter = false;                    // --starter: the starter collection is the genome file
    std::vector<std::string> ignored_files;  // the file names after the first
    std::string error;                       // with usage_error: one line, no line feed
};

command_line parse_command_line(int argc, const char* const* argv);
// The text of florama --help: options, keys, files.
std::string usage_text();
// "florama 1.0.0" and a line feed.
std::string version_text();
