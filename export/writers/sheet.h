// sheet.h - a contact sheet: every genome of a genome file on one picture.
//
// The file is read as the gallery's loader reads it (genome_file.h: lines up
// to the first empty one, "@" lines decoded, the rest raw), but the genomes
// stay in file order. Each is painted in a square cell with its line number
// (1 for the first line) under it.
// - PNG: cells of `cell` pixels, exactly the pixels a gallery cell of that
//   size shows, in rows of `columns`; by default as many columns as make the
//   sheet about as wide as it is tall, within max_sheet_width pixels. It is
//   written a row of cells at a time, with a few cells per thread painted
//   ahead, so memory stays within about 500 MiB at the largest cells.
// - PDF: vector cells (cairo_canvas.h) on numbered A4 pages, `columns` to a
//   row (default 4), each picture drawn as at `cell` pixels and scaled to
//   fit, with at most its share of a page's vector_path_limit paths
//   (vector_picture.h).
// The file carries every cell's genome, in order (carried_genomes.h), so
// a sheet opens again as the genome file it was made from.
// Cells are painted on several threads; the result is the same for any
// number of them.
#pragma once

#include "export/writers/picture_file.h"
#include "genome/genome_file.h"
#include "limits/input_limits.h"

#include <optional>
#include <string>

struct sheet_layout {
    picture_format format;     // png or pdf
    int cell;                  // pixels, 1 .. max_sheet_cell
    std::optional<int> columns;  // nothing: chosen by the genome count
};

// Which of a sheet's settings was not accepted, and why ("must be 1 to 2048").
struct sheet_refusal {
    enum class setting { output, cell, columns } refused;
    std::string reason;
};

// The layout for `output` (".png" or ".pdf", in any case), a cell size
// (default 238) and a column count (a PNG's within max_sheet_width, a PDF's
// 1 .. 64); nothing when any of them is not accepted, and then the first
// refused setting in `refusal` when given.
std::optional<sheet_layout> plan_sheet_layout(const std::string& output, std::optional<int> cell,
                                              std::optional<int> columns, sheet_refusal* refusal = nullptr);

// Writes the sheet of `genomes` (at least one) to `output` on up to
// `threads` threads. False when the file cannot be written, or a PNG would
// be over 2^31 - 1 rows tall; nothing is left of the file then.
bool write_sheet_file(const genome_lines& genomes, const sheet_layout& layout, const std::string& output,
                      unsigned threads, const progress_report& progress = {});
