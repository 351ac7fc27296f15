// journal_commands.h - florama-tool's commands on the breeding journal.
//
//   lineage [--journal F] [--depth N] --output TREE [--listed] GENOME
//   lineage [--journal F] [--depth N] --output TREE --file G
//       the family line of GENOME (encoded or raw, as it is in the journal;
//       with --listed, as `journal` lists it: listed_genome.h; --file G: the
//       content of G, decoded when it begins with "@") drawn as a tree,
//       oldest at the top: each ancestor's picture as a thumbnail joined to
//       its child, with its generation (its origin is generation 0), its
//       origin and its journal id. TREE ends in .svg, .pdf or .png; N
//       ancestors at most (default 32, 1 to 200). A line whose parents loop
//       (a damaged journal) ends where the loop closes, and says so.
//   journal [--journal F] [--count K]
//       every session, then the newest K actions (default 50), as
//       tab-separated lines for scripts:
//         session ID STARTED ENDED PID PREFS SEED SHUFFLE_SEED GENOME_FILE ACTIONS
//         action ID SESSION TIME KIND GENOME_ID GENOME [FILE]
//       times in UTC, ISO 8601 ("-" for a session still open or cut
//       short), GENOME whole, encoded ("@...") or escaped (listed_genome.h),
//       FILE last when there is one.
// F defaults to the gallery's journal (journal_path.h). The journal is
// only read, never changed or created, and no file is left beside it.
// Both return the exit status: 0 done, 1 a file could not be read or
// written (the journal, the tree), the genome is not in the journal, or
// the journal is damaged (what it still holds is shown, with a warning),
// 2 bad arguments; each failure is told in one line on standard error.
#pragma once

#include <string>

// argv[1] is the command's name.
int run_lineage_command(int argc, char** argv);
int run_journal_command(int argc, char** argv);
// The help of both commands' options, one entry each.
std::string journal_options_help();
