// genome_loader.h - filling the gallery from a genome file at start-up.
//
// Every cell of app.windows.cells gets a new genome, shown blank until its picture
// is painted (cell_pictures.h): with n lines read and shuffled, cell i takes
// line n - 1 - (i mod n), decoded; with no line, a random genome of 256
// symbols. Each genome is admitted to the pool in cell order. app.cycle.busy is
// set meanwhile, with a wait cursor on the gallery.
#pragma once

#include "genome/genome_file.h"

#include <string>
#include <system_error>

// Fills the gallery from `path`; the reason it could not be read, if so.
std::error_code load_genome_file(const std::string& path);
// Fills the gallery from `lines`, read from `path` already.
void load_genome_lines(genome_lines lines, const std::string& path);
