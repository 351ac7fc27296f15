// startup_reader.h - what start-up reads, read off the GUI thread.
//
// A genome file can be 128 MiB and a journal large: the gallery shows its
// window first, blank and busy, while a thread of its own reads the saved
// gallery (for --resume) and, unless that was found, the genome file (or
// the genomes a picture file carries, picture_genomes.h). The
// reading comes back to the GUI thread through the poster, where start-up
// goes on with it: the shuffles and random draws come after the reading, in
// the order they always have, since nothing else draws before.
#pragma once

#include "app/workers/gui_poster.h"
#include "genome/genome_file.h"
#include "journal/journal_store.h"

#include <functional>
#include <optional>
#include <string>

struct startup_reading {
    // Asked:
    std::string genome_file;
    std::string journal_path;  // with resume
    bool resume = false;
    // Read:
    std::optional<resume_state> resumed;
    std::string resume_failure;  // why nothing was resumed, for standard error
    bool resume_found_damage = false;  // nothing was resumed for damage
    genome_lines lines;          // when not resumed: a genome file's, or a picture file's genomes
    std::string why;             // why the genome file could not be read; empty when it was
};

// Reads what `asked` names on a detached thread, then posts `done` with it.
// False, having read nothing, when no thread could be started.
bool read_for_startup(startup_reading asked, gui_poster& poster, std::function<void(startup_reading&)> done);
