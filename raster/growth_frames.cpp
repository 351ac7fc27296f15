/*
 * Shows a picture growing by strokes or by generations, handing each frame to a sink. By strokes,
 * the turtle draws through counting_canvas: a first walk without a canvas finds the total, then a
 * second paints while its callback calls the sink at each frame's last stroke. The callback ends
 * that walk through a stop flag the walk reads. By generations, every frame is a new record,
 * expanded up to its own generation and painted whole.
 */
#include "raster/growth_frames.h"

#include "lsystem/turtle.h"
#include "raster/paint_record.h"

#include <algorithm>

namespace {

// A canvas for the turtle that paints every stroke on `canvas` (or only
// counts it, when that is null) and then calls after_stroke(strokes so far).
template <class AfterStroke>
struct counting_canvas {
    raster_canvas* canvas;
    AfterStroke after_stroke;
    std::uint64_t painted = 0;

    void set_color(int r, int g, int b, int a)
    {
        if (canvas)
            canvas->set_color(r, g, b, a);
    }
    void stroke_segment(extended x0, extended y0, extended x1, extended y1, extended thickness, bool round_caps)
    {
        if (canvas)
            canvas->stroke_segment(x0, y0, x1, y1, thickness, round_caps);
        after_stroke(++painted);
    }
};

template <class AfterStroke>
counting_canvas<AfterStroke> counting(raster_canvas* canvas, AfterStroke after_stroke)
{
    return {canvas, std::move(after_stroke)};
}

// A null flag reads as not set. Relaxed order is enough because the flag only asks for a stop; no
// other data is read on the strength of it.
bool set(const std::atomic<bool>* flag) { return flag && flag->load(std::memory_order_relaxed); }

}  // namespace

std::uint64_t painted_strokes(const genome_record& record, int width, int height)
{
    auto counter = counting(nullptr, [](std::uint64_t) {});
    draw_picture(record, width, height, counter);
    return counter.painted;
}

int stroke_frame_count(std::uint64_t total, int asked)
{
    // The inner max keeps the upper bound from falling below 1, which std::clamp requires, and a
    // negative count from becoming a huge unsigned one. A total of 5 with 48 asked gives 5 frames.
    return static_cast<int>(std::clamp<std::uint64_t>(total, 1, static_cast<std::uint64_t>(std::max(asked, 1))));
}

// A total of 10 in 4 frames ends them at strokes 2, 5, 7 and 10. While frames is at most total,
// every frame ends at least one stroke after the one before; paint_stroke_growth needs that, as it
// hands over at most one frame per stroke.
std::uint64_t strokes_in_frame(std::uint64_t total, int frames, int k)
{
    // total is at most 2^29 / 160 (the painting budget charges every stroke
    // at least 160 of its units) and k at most max_growth_frames: no overflow.
    return total * static_cast<std::uint64_t>(k) / static_cast<std::uint64_t>(frames);
}

void paint_first_strokes(genome_record& record, raster_canvas& canvas, std::uint64_t strokes, std::uint8_t background)
{
    canvas.clear(background, background, background);
    const held_expansion held(record);
    // For 0 strokes the flag must be set before the walk, because the callback runs only once a
    // stroke is already painted.
    std::atomic<bool> enough{strokes == 0};
    auto counter = counting(&canvas, [&](std::uint64_t painted) {
        if (painted >= strokes)
            enough = true;
    });
    draw_picture(record, canvas.raster_width(), canvas.raster_height(), counter, default_painting_budget, &enough);
    canvas.release_scratch();
}

bool paint_stroke_growth(genome_record& record, raster_canvas& canvas, int asked, const growth_frame_sink& sink,
                         const std::atomic<bool>* abandon, std::uint8_t background)
{
    canvas.clear(background, background, background);
    const held_expansion held(record, abandon);
    if (!held.complete())
        return false;
    const int width = canvas.raster_width(), height = canvas.raster_height();
    const std::uint64_t total = painted_strokes(record, width, height);
    const int frames = stroke_frame_count(total, asked);
    // Without strokes the callback would never run, so the single blank frame is handed over here.
    if (total == 0)
        return !set(abandon) && sink(1, 1, canvas);
    // The walk takes one flag, so the callback gathers both reasons to stop, a set abandon and a
    // refusing sink, into this one.
    std::atomic<bool> stop{false};
    int frame = 1;
    std::uint64_t frame_end = strokes_in_frame(total, frames, frame);
    auto cutter = counting(&canvas, [&](std::uint64_t painted) {
        if (set(abandon))
            stop = true;
        else if (painted == frame_end && !stop) {
            if (!sink(frame, frames, canvas))
                stop = true;
            else if (++frame <= frames)
                frame_end = strokes_in_frame(total, frames, frame);
        }
    });
    draw_picture(record, width, height, cutter, default_painting_budget, &stop);
    canvas.release_scratch();
    // A refused frame does not advance the frame number, so it passes frames only once the sink
    // has accepted the last one.
    return !stop && frame > frames;
}

int generation_frame_count(const genome_record& record) { return std::max(record.generations, 1); }

bool paint_generation_growth(const std::string& genome, raster_canvas& canvas, const growth_frame_sink& sink,
                             unsigned threads, const std::atomic<bool>* abandon, std::uint8_t background)
{
    genome_record whole(genome, unexpanded);
    if (!whole.expand(abandon))
        return false;
    const int frames = generation_frame_count(whole);
    // The full expansion served only to count generations; freeing it avoids holding it beside
    // each frame's own.
    whole.release_expansion();
    band_crew crew;  // the same helpers for every frame
    for (int frame = 1; frame <= frames; ++frame) {
        genome_record grown(genome, unexpanded);
        // The order matters: a stopped expansion is not painted, and a partly painted canvas never
        // reaches the sink.
        if (!grown.expand(abandon, expansion_cap, frame) ||
            !paint_record(grown, canvas, background, threads, crew, abandon) || !sink(frame, frames, canvas))
            return false;
    }
    return true;
}
