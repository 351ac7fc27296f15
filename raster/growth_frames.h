// growth_frames.h - a picture's growth, as a series of frames.
//
// Two ways to watch a genome grow, each a few frames that end on its whole
// picture:
// - by strokes: frame k of n is the picture of the first
//   strokes_in_frame(total, n, k) strokes, in drawing order, where `total`
//   is the number of strokes the picture paints (the painting budget's cut,
//   painting_budget.h, included). The frames are painted one after another
//   on one canvas: each stroke is blended into the raster at once and none
//   is painted twice, so going on from frame k to frame k + 1 gives the very
//   bytes that painting its strokes on a cleared canvas gives, and the last
//   frame is paint_record's picture byte for byte. A growth costs about one
//   picture's painting, whatever the number of frames.
// - by generations: frame g of n is the picture of the genome's expansion
//   after g rewriting generations (n the generations its whole expansion
//   builds), each fitted to the frame as a picture is, so the last is
//   paint_record's picture. Each frame expands and paints anew.
// A frame count is at most max_growth_frames (input_limits.h); the painting
// budget bounds each picture, so a hostile genome's growth costs at most
// that many pictures' budgets (by strokes: one).
// No toolkit: the gallery (a worker thread, say) and florama-tool use it.
//
// Usage, playing a growth on a worker thread (the frames come in order on
// the calling thread; return false from the callback, or set `abandon`, to
// stop):
//     raster_canvas canvas(width, height);
//     paint_stroke_growth(record, canvas, 48, [&](int k, int n, const raster_canvas& c) {
//         ... copy c.pixels() out, show frame k of n ...
//         return true;
//     }, &stop);
#pragma once

#include "limits/input_limits.h"
#include "lsystem/genome_record.h"
#include "raster/raster_canvas.h"

#include <atomic>
#include <cstdint>
#include <functional>

// Called with frame k (1 .. n) of n, painted on the canvas; false stops the
// growth.
using growth_frame_sink = std::function<bool(int k, int n, const raster_canvas& frame)>;

// How many strokes the record's picture paints at width x height: the
// strokes before the painting budget's cut. The expansion must be there.
std::uint64_t painted_strokes(const genome_record& record, int width, int height);

// Frames of a growth by strokes asked for `asked` frames (1 .. max_growth_frames)
// of a picture of `total` strokes: one a stroke when there are fewer, and
// one blank frame when there are none.
int stroke_frame_count(std::uint64_t total, int asked);
// Strokes that frame k (1 .. frames) of a growth by strokes shows:
// floor(k x total / frames), so the last frame shows them all.
std::uint64_t strokes_in_frame(std::uint64_t total, int frames, int k);

// Paints the first `strokes` strokes of the record's picture on `canvas`,
// cleared to grey `background` first: one frame, from scratch.
void paint_first_strokes(genome_record& record, raster_canvas& canvas, std::uint64_t strokes,
                         std::uint8_t background = 255);

// The growth by strokes in stroke_frame_count(painted strokes, `asked`)
// frames, painted in order on `canvas` (a whole picture, cleared to
// `background` first) and handed to `sink` as each is done. False when
// `sink` or `abandon` (not owned, may be null) stopped it early.
bool paint_stroke_growth(genome_record& record, raster_canvas& canvas, int asked, const growth_frame_sink& sink,
                         const std::atomic<bool>* abandon = nullptr, std::uint8_t background = 255);

// Frames of the growth by generations of `record`: the generations its
// expansion built (at least 1: a genome that rewrites to nothing shows one
// blank frame). The record must have been expanded.
int generation_frame_count(const genome_record& record);

// The growth by generations of `genome`: each frame expanded, measured and
// painted on `canvas` by `threads` threads (0: every core; the same bytes
// for any count), and handed to `sink`. False when `sink` or `abandon`
// stopped it early.
bool paint_generation_growth(const std::string& genome, raster_canvas& canvas, const growth_frame_sink& sink,
                             unsigned threads = 1, const std::atomic<bool>* abandon = nullptr,
                             std::uint8_t background = 255);
