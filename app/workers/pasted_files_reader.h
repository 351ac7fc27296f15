// pasted_files_reader.h - the picture files a paste or a drop names, read
// off the GUI thread.
//
// A named file can be anything: a picture whose genome follows gigabytes of
// pixels takes seconds to reach, a FIFO or /dev/stdin waits for a writer
// that may never come. So the files are read on a thread of their own, one
// after the other, and the reading comes back through the poster; the
// gallery stays live meanwhile. Only regular files are opened at all:
// anything else is "not a regular file" without a read. The reading asked
// for:
//   any_file        each file's genomes, or why it gives none (a drop);
//   only_pictures   the same when every file is a picture file
//                   (picture_genomes.h tells one by its first bytes), else
//                   `all_pictures` false and nothing more read (a paste, whose
//                   text is then a genome's).
#pragma once

#include "app/workers/gui_poster.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct pasted_file {
    std::string path;
    std::optional<std::vector<std::string>> genomes;  // in the file's order; nothing: none
    std::string why;                                  // why there are none
};

struct pasted_files_reading {
    enum class wanted { any_file, only_pictures } asked = wanted::any_file;
    bool all_pictures = true;
    std::vector<pasted_file> files;  // in the order named
};

// Reads `paths` as `asked` says on a detached thread, then posts `done` with
// the reading. False, having read nothing, when no thread could be started.
bool read_pasted_files(std::vector<std::string> paths, pasted_files_reading::wanted asked, gui_poster& poster,
                       std::function<void(pasted_files_reading&)> done);
