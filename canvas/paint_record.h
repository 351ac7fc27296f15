// paint_record.h - one genome's picture, painted on a raster canvas.
//
// The one painting step that every output shares (gallery cells, the zoom,
// florama-tool, the fuzzers and the benchmarks), so they all show the same
// pixels: the canvas is cleared to grey `background`, the record's strokes
// are drawn over the canvas's whole picture size (painting_budget.h bounds
// them), and the canvas's scratch is released, since many canvases live at
// once and none should keep what its thickest stroke needed. No toolkit.
#pragma once

#include "canvas/raster_canvas.h"
#include "lsystem/genome_record.h"

#include <cstdint>

// Paints `record` on `canvas` (a whole picture or a band of one). A record
// whose expansion was released is expanded again without the generation
// hook for the while, and released again after.
void paint_record(genome_record& record, raster_canvas& canvas, std::uint8_t background = 255);
