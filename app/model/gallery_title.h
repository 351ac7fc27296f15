// gallery_title.h - the gallery window's title, which tells its state.
//
// "Florama  -  Click the images you like", followed, each only when it
// applies, by
//   "  -  reading datafile" while start-up reads the genome file (or "the
//                           journal", for --resume), before the cells have
//                           genomes to act on,
//   "  -  lines A–B of N"   while a file is browsed (genome_browser.h),
//   "  -  edits 8"          the mutation strength when it is not 2,
//   "  -  colour only"      the mutation's focus when it is not everything
//                           ("shape only" too), and
//   "  -  cycle 0.8 s"      the cycle time when it is not prefs.txt's
//                           (breeding_controls.h),
//   "  -  parents 3 of 6"   what the next child is bred from, once the user
//                           has clicked: the pool's entries of its capacity
//                           and, when some came from the genome file and
//                           not from a click, how many (", 2 from the
//                           file"), or "parent: the last click (pool 0)",
//   " (paused)"             while the cycle is paused,
//   " (journal off)"        while a journal that was asked for is off,
//   "  -  copied"           for a while after a command.
// The title is UTF-8 (the dash between A and B is U+2013).
#pragma once

#include <string>

struct title_facts {
    std::string reading;       // what start-up reads; empty once read
    std::string browse_label;  // the page browsed; empty when not browsing
    std::string breeding_label;
    std::string parents;  // empty until the user clicks
    bool paused = false;
    bool journal_off = false;
    std::string feedback;  // what the last command did; empty when nothing is told
};

std::string gallery_title(const title_facts& facts);
