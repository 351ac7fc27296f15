// family_tree.h - a genome's family tree as a PNG, SVG or PDF file.
//
// One row a generation, the oldest at the top: each genome's picture as a
// 128-pixel thumbnail (painted as a gallery cell of that size), joined by an
// arrow to each of its children below, with a heading, its origin and the
// start of its encoded genome beside it. A line (one genome a generation)
// is one column, each genome joined to the next; where a child has two
// parents the tree branches, a generation's genomes side by side, and each
// genome's parents are said under its genome. PNG is Cairo's drawing written by png_writer; SVG and
// PDF are Cairo's vector surfaces through vector_file. Like every picture
// Florama writes, the tree carries a genome (carried_genomes.h): the one
// whose lineage it draws, so opening the tree gives that picture back. The
// file is whole or gone (whole_file.h).
//
// No toolkit.
#pragma once

#include "export/formats/file_formats.h"

#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

struct family_tree_row {
    std::string genome;   // the genome text
    std::string heading;  // "generation 2  #17"
    std::string origin;   // "bred from #16 by mutation", say
    std::size_t generation = 1;        // 1: the picture, 2: its parents, ...
    std::vector<std::size_t> parents;  // the rows of its parents
    std::string parents_text;          // "parents #16 and #12", drawn when set
};

// The formats a tree is written in: png, svg and pdf.
bool family_tree_format(file_format format);

// Writes `rows` (oldest generation first, at least one; a generation's rows
// left to right; a row's parents in generations above it) to `path` as `format`,
// carrying `genome`. False when the file cannot be written (or Cairo cannot
// be loaded), with the reason in `why`.
bool write_family_tree(const std::vector<family_tree_row>& rows, const std::string& genome, const std::string& path,
                       file_format format, std::error_code& why);
