// starter_collection.h - the genomes Florama ships for a first start.
//
// The starter collection (starter-genomes.txt: a few dozen varied genomes,
// one a line, docs/starter.md tells how they were chosen) is installed in
// Florama's data folder; a program run from its build tree takes the copy in
// the source tree. `florama --starter` starts from it anywhere, and as
// calmly as a first start (calm_prefs) where there is no prefs.txt.
// The first start from the desktop menu (--pictures-folder) into a folder
// that has neither prefs.txt nor datafile gives the folder a calm prefs.txt
// (calm_prefs: 3 rows, the last 6 clicks as parents, a pass a minute) and the
// collection as its datafile; later starts find those files and write
// nothing. A terminal start never writes them.
#pragma once

#include <filesystem>
#include <string>

inline constexpr const char* calm_prefs = "5 3 6 60\n";

// The starter collection's file; empty when neither copy is there.
std::string starter_genome_file();

// In `folder` (the working directory entered), writes prefs.txt and datafile
// when neither exists. What it did, for the title ("...") or empty when it
// wrote nothing; a failure is said on standard error and leaves no half file.
std::string prepare_first_start(const std::filesystem::path& folder);
