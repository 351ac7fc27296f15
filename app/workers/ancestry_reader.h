// ancestry_reader.h - a genome's ancestry, read off the GUI thread.
//
// A lineage can be 100000 generations deep: reading it from the journal
// takes a noticeable moment, so it is read on a thread of its own and
// comes back through the poster. A line that loops back on itself or breaks
// in a damaged journal ends where it breaks, and `broken` says so.
#pragma once

#include "app/workers/gui_poster.h"
#include "journal/journal_store.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ancestry_reading {
    std::vector<ancestor> line;  // the genome, then its parent and so on
    std::int64_t whole_line = 0; // genomes in the line however far back, as measured (lineage_extent)
    std::string broken;          // why the line ends early; empty when it does not
    std::string failure;         // why nothing could be read; empty when it was
};

// Reads the lineage of genome `id` (at most `depth` generations back) from
// the journal at `path` on a detached thread, then posts `done` with it;
// with `of_second_parent`, the lineage of the second parent of `id`, an
// empty line when `id` is no child of two. False, having read nothing,
// when no thread could be started.
bool read_ancestry(std::string path, std::int64_t id, std::int64_t depth, bool of_second_parent, gui_poster& poster,
                   std::function<void(ancestry_reading&)> done);
