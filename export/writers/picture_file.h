// picture_file.h - one genome's picture written to a PNG, SVG or PDF file.
//
// The format comes from the file name's extension (".png", ".svg", ".pdf",
// in any case: the rows of file_formats.h that this writer makes). PNG holds the raster canvas's pixels, painted in bands
// (band_painter.h) so that sides up to max_picture_side stay within a few
// hundred MiB. SVG and PDF are vector files made by Cairo: a white page of
// width x height (pixels for SVG, points for PDF) with one filled path per
// stroke, exactly the outline the raster fills (cairo_canvas.h), and the
// same strokes left out by the painting budget.
// Each file carries the record's genome, byte for byte (carried_genomes.h);
// picture_genomes.h reads it back.
// A file is whole or gone (whole_file.h): on any failure nothing is left
// behind.
// No toolkit.
#pragma once

#include "export/formats/file_formats.h"
#include "limits/input_limits.h"
#include "lsystem/genome_record.h"
#include "raster/band_crew.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

using picture_format = file_format;  // png, svg or pdf

// The format that `name`'s extension asks for; nothing for any other name.
std::optional<picture_format> picture_format_of(std::string_view name);

// Called now and then with the part done, 0 to 1, on the writing thread.
using progress_report = std::function<void(double done)>;

// Writes the record's picture, width x height (1 .. max_picture_side each),
// to `path`, painting on `threads` threads (0: every core). A record whose
// expansion was released is expanded again and released after. False when
// the file cannot be written, with the system's reason in `why` when given.
// Throws std::bad_alloc when memory runs out (nothing is left behind then
// either).
bool write_picture_file(genome_record& record, int width, int height, const std::string& path, picture_format format,
                        unsigned threads, const progress_report& progress = {}, std::error_code* why = nullptr);
// The same with the painting helpers of `crew` (band_crew.h), which its
// owner keeps and may have started already. For a PNG of a record whose
// expansion was released, the helpers are started while it is expanded
// again, so that they are ready when the painting starts.
bool write_picture_file(genome_record& record, int width, int height, const std::string& path, picture_format format,
                        unsigned threads, band_crew& crew, const progress_report& progress = {},
                        std::error_code* why = nullptr);
