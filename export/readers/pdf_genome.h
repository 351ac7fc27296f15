// pdf_genome.h - the genomes of a PDF file, in its document information.
//
// Cairo 1.16 writes a fixed set of Info entries (cairo_pdf_surface_set_metadata),
// so the texts of carried_genomes.h go in two of them:
// - /Creator  "Florama VERSION";
// - /Subject  "Florama genome", or "Florama genome (base64)", a line feed and
//             the exact form when there is one;
// - /Keywords the lines.
// Cairo writes a text as a literal string "(...)" when it is printable ASCII
// without "(", ")" or "\", else as UTF-16BE in hex "<FEFF...>".
//
// Reading follows the file's own index: the trailer's /Info reference, the
// cross-reference table's entry for it, and that one object, parsed as it is
// read (byte_stream.h): only /Subject and /Keywords are held, each refused
// once it passes picture_genome_text_limit (input_limits.h) bytes, and the
// object once it passes what two such texts take in hex. No PDF
// library: Debian's (poppler, qpdf) would be a large dependency for one
// dictionary, opened as Cairo is, and this one lookup is bounded by
// construction. A PDF whose index is a compressed cross-reference stream
// (which Cairo 1.16 never writes) is reported as one that cannot be read.
#pragma once

#include "export/carried/carried_genomes.h"

#include <cairo.h>

#include <cstdio>
#include <optional>
#include <string>

// Sets the Info entries for `genomes` on a PDF surface.
void set_pdf_genome_metadata(cairo_surface_t* surface, const carried_genomes& genomes);

// The genome texts of the PDF open in `file`: empty lines when it holds none;
// nothing when its index cannot be followed, with the reason in `why`.
std::optional<carried_genomes> read_pdf_genome_texts(std::FILE* file, std::string& why);
