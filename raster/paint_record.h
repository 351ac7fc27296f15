// paint_record.h - one genome's picture, painted on a raster canvas.
//
// The one painting step that every output shares (gallery cells, the zoom,
// florama-tool, the fuzzers and the benchmarks), so they all show the same
// pixels: the canvas is cleared to grey `background`, the record's strokes
// are drawn over the canvas's whole picture size (painting_budget.h bounds
// them), and the canvas's scratch is released, since many canvases live at
// once and none should keep what its thickest stroke needed. No toolkit.
//
// The threaded form splits the canvas's rows into one band per thread.
// A walk long enough to have been cut into parts (walk_checkpoints.h) is
// shared: every band's thread walks parts, tracing each stroke once, and
// paints its rows in order (shared_walk.h). A shorter one is walked once,
// on the calling thread, and its strokes are handed to all the band threads
// in order (stroke_relay.h); each paints those that reach its rows.
// The band threads are the calling thread and the helpers of the crew it
// is handed (band_crew.h), which its owner keeps for later pictures. Both
// ways charge the one painting budget in the walk's order.
// A band's rows are exactly those rows of the one-piece picture
// (raster_canvas.h), so the raster is the same byte for byte whatever the
// number of threads.
#pragma once

#include "limits/input_limits.h"
#include "lsystem/genome_record.h"
#include "raster/band_crew.h"
#include "raster/raster_canvas.h"

#include <atomic>
#include <cstdint>

// The side of a gallery cell on the usual screen (1920 x 1080, 4 rows, as
// grid_geometry.h lays it out): a contact sheet's cells by default, and the
// cells florama-tool breed --fresh judges its children in.
inline constexpr int usual_cell_side = 238;

// Paints `record` on `canvas` (a whole picture or a band of one). A record
// whose expansion was released is expanded again for the while, and
// released again after.
void paint_record(genome_record& record, raster_canvas& canvas, std::uint8_t background = 255);

// The same picture painted in `threads` bands at once (1: the calling
// thread alone; 0: one band per core), by the calling thread and up to
// threads - 1 helpers of `crew` (shared with other callers, it may make
// this wait its turn). `record` must not change while this runs; `canvas` is written
// by every band thread, each in its own rows. An exception on any thread
// (std::bad_alloc) comes out here once all have stopped. Returns false when `abandon` (not owned, may be null)
// was set before the picture was done, between two generations or two
// strokes: the canvas then holds part of it. `budget` is the painting
// budget's limit (the fuzzers keep it small).
bool paint_record(genome_record& record, raster_canvas& canvas, std::uint8_t background, unsigned threads,
                  band_crew& crew, const std::atomic<bool>* abandon = nullptr,
                  std::uint64_t budget = default_painting_budget);
// The same with a crew of its own, started and ended for this one picture.
bool paint_record(genome_record& record, raster_canvas& canvas, std::uint8_t background, unsigned threads,
                  const std::atomic<bool>* abandon = nullptr, std::uint64_t budget = default_painting_budget);

// How many threads "every core" means here: at least 1.
unsigned all_cores();
