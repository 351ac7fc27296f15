// family_tree.h - a genome's family tree as a PNG, SVG or PDF file.
//
// One row a genome, the oldest at the top: its picture as a 128-pixel
// thumbnail (painted as a gallery cell of that size), joined by an arrow to
// its child below, with a heading, its origin and the start of its encoded
// genome beside it. PNG is Cairo's drawing written by png_writer; SVG and
// PDF are Cairo's vector surfaces through vector_file. Like every picture
// Florama writes, the tree carries a genome (carried_genomes.h): the one
// whose lineage it draws, so opening the tree gives that picture back. The
// file is whole or gone (whole_file.h).
//
// No toolkit.
#pragma once

#include "export/formats/file_formats.h"

#include <string>
#include <system_error>
#include <vector>

struct family_tree_row {
    std::string genome;   // the genome text
    std::string heading;  // "generation 2  #17"
    std::string origin;   // "bred from #16 by mutation", say
};

// The formats a tree is written in: png, svg and pdf.
bool family_tree_format(file_format format);

// Writes `rows` (oldest first, at least one) to `path` as `format`,
// carrying `genome`. False when the file cannot be written (or Cairo cannot
// be loaded), with the reason in `why`.
bool write_family_tree(const std::vector<family_tree_row>& rows, const std::string& genome, const std::string& path,
                       file_format format, std::error_code& why);
