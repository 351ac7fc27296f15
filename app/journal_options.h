// journal_options.h - the gallery's options for its journal.
//
//   --journal FILE   the journal is FILE (default: default_journal_path())
//   --no-journal     no journal: nothing is recorded or saved
//   --resume         start as the last session saved in the journal left
//                    the gallery (resume_state.h)
// They may come anywhere among the other arguments; `take_journal_options`
// removes them, so what is left reads as it did without them.
#pragma once

#include <string>

struct journal_options {
    std::string path;  // empty: no journal
    bool resume = false;
    std::string error;  // a usage error, one line
};

// Takes the options out of argv (argc shrinks accordingly).
journal_options take_journal_options(int& argc, char** argv);
