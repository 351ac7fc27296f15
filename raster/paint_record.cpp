#include "raster/paint_record.h"

#include "lsystem/turtle.h"
#include "raster/shared_walk.h"
#include "raster/stroke_relay.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Walks the turtle over the record's expanded text, which must be present,
// fitting the picture to the canvas's whole picture size.
template <class Canvas>
void draw_strokes(const genome_record& record, const raster_canvas& shape, Canvas& canvas,
                  const std::atomic<bool>* abandon = nullptr, std::uint64_t budget = default_painting_budget)
{
    draw_picture(record, shape.raster_width(), shape.raster_height(), canvas, budget, abandon);
}

// The canvas's rows cut into one band per thread, at most one per row.
struct band_split {
    int first;
    long long rows;
    int bands;

    band_split(const raster_canvas& canvas, unsigned threads)
        : first(canvas.band_top()), rows(canvas.band_rows()),
          bands(static_cast<int>(std::min<long long>(threads, rows)))
    {
    }
    int top(int band) const { return first + static_cast<int>(rows * band / bands); }
    // Band `band` of the picture, painting into those rows of `canvas`.
    raster_canvas band_of(raster_canvas& canvas, int band) const
    {
        return raster_canvas(canvas.raster_width(), canvas.raster_height(), top(band), top(band + 1) - top(band),
                             canvas.row_pixels(top(band)));
    }
    // The bands from `first_unpainted` on had no thread: each is painted
    // now, walking again. Rethrows the first failure of the threads first.
    void finish(const genome_record& record, raster_canvas& canvas, int first_unpainted,
                const std::vector<std::exception_ptr>& failures, const std::atomic<bool>* abandon,
                std::uint64_t budget) const
    {
        for (const std::exception_ptr& failure : failures)
            if (failure)
                std::rethrow_exception(failure);
        for (int band = first_unpainted; band < bands; ++band) {
            raster_canvas rows_of_band = band_of(canvas, band);
            draw_strokes(record, canvas, rows_of_band, abandon, budget);
        }
    }
};

// The turtle walks once, on the calling thread, and relays its strokes to
// one helper of the crew per band, which paints those that reach its rows
// (none once `abandon` is set).
void draw_bands(const genome_record& record, raster_canvas& canvas, unsigned threads, band_crew& crew,
                const std::atomic<bool>* abandon, std::uint64_t budget)
{
    const band_split split(canvas, threads);
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(split.bands) + 1);
    stroke_relay relay(split.bands);
    const std::function<void(int)> paint = [&](int band) {
        try {
            raster_canvas rows_of_band = split.band_of(canvas, band);
            relay.read(band, [&](const relayed_stroke& s) {
                if (abandon && abandon->load(std::memory_order_relaxed))
                    return;
                rows_of_band.set_color(s.r, s.g, s.b, s.a);
                rows_of_band.stroke_segment(s.x0, s.y0, s.x1, s.y1, s.thickness, s.round_caps);
            });
            rows_of_band.release_scratch();
        } catch (...) {
            failures[static_cast<std::size_t>(band)] = std::current_exception();
            relay.reader_stopped(band);
        }
    };
    const int started = crew.start(split.bands, paint);
    for (int band = started; band < split.bands; ++band)
        relay.reader_stopped(band);
    try {
        draw_strokes(record, canvas, relay, abandon, budget);
    } catch (...) {
        failures.back() = std::current_exception();
    }
    relay.finish();
    crew.wait();
    split.finish(record, canvas, started, failures, abandon, budget);
}

// The drawing walk in parts (shared_walk.h): each thread walks parts and
// paints bands of them, the calling thread's own band 0 and the crew's
// helpers' the others.
void draw_shared(const genome_record& record, raster_canvas& canvas, unsigned threads, band_crew& crew,
                 const std::atomic<bool>* abandon, std::uint64_t budget)
{
    const band_split split(canvas, threads);
    shared_walk walk(record, canvas, split.bands, budget, abandon);
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(split.bands));
    const auto paint = [&](int band) {
        try {
            walk.work(band, canvas);
        } catch (...) {
            failures[static_cast<std::size_t>(band)] = std::current_exception();
        }
    };
    const std::function<void(int)> helper_paints = [&](int helper) { paint(helper + 1); };
    // Bands whose helper could not be started are painted by the others.
    crew.start(split.bands - 1, helper_paints);
    paint(0);
    crew.wait();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

// A canvas of more bytes than this is cleared by every thread at once:
// one thread alone would spend much of a large picture's time there (the
// kernel zeroing fresh pages as they are first written).
constexpr std::size_t shared_clear_bytes = std::size_t{16} << 20;

// Clears the canvas to grey `background`, on `threads` threads of the
// crew when it is that large.
void clear_canvas(raster_canvas& canvas, std::uint8_t background, unsigned threads, band_crew& crew)
{
    const std::size_t bytes =
        static_cast<std::size_t>(canvas.raster_width()) * static_cast<std::size_t>(canvas.band_rows()) * 3;
    if (threads < 2 || bytes < shared_clear_bytes) {
        canvas.clear(background, background, background);
        return;
    }
    const band_split split(canvas, threads);
    const auto clear_band = [&](int band) { split.band_of(canvas, band).clear(background, background, background); };
    const std::function<void(int)> helper_clears = [&](int helper) { clear_band(helper + 1); };
    const int started = crew.start(split.bands - 1, helper_clears);
    clear_band(0);
    for (int band = started + 1; band < split.bands; ++band)
        clear_band(band);
    crew.wait();
}

// Makes sure the expanded text is there while `draw` runs, and frees what
// painting grew. False when `abandon` was set on the way.
template <class Draw>
bool paint_with(genome_record& record, raster_canvas& canvas, const std::atomic<bool>* abandon, Draw&& draw)
{
    bool complete;
    {
        const held_expansion held(record, abandon);
        complete = held.complete();
        if (complete)
            draw();
    }
    canvas.release_scratch();
    return complete && !(abandon && abandon->load(std::memory_order_relaxed));
}

}  // namespace

void paint_record(genome_record& record, raster_canvas& canvas, std::uint8_t background)
{
    canvas.clear(background, background, background);
    paint_with(record, canvas, nullptr, [&] { draw_strokes(record, canvas, canvas); });
}

bool paint_record(genome_record& record, raster_canvas& canvas, std::uint8_t background, unsigned threads,
                  band_crew& crew, const std::atomic<bool>* abandon, std::uint64_t budget)
{
    if (threads == 0)
        threads = all_cores();
    if (threads == 1 || canvas.band_rows() < 2) {
        canvas.clear(background, background, background);
        return paint_with(record, canvas, abandon, [&] { draw_strokes(record, canvas, canvas, abandon, budget); });
    }
    clear_canvas(canvas, background, threads, crew);
    return paint_with(record, canvas, abandon, [&] {
        // A short walk is not worth sharing: one thread walks and relays.
        if (record.checkpoints.parts() >= 2)
            draw_shared(record, canvas, threads, crew, abandon, budget);
        else
            draw_bands(record, canvas, threads, crew, abandon, budget);
    });
}

bool paint_record(genome_record& record, raster_canvas& canvas, std::uint8_t background, unsigned threads,
                  const std::atomic<bool>* abandon, std::uint64_t budget)
{
    band_crew crew;
    return paint_record(record, canvas, background, threads, crew, abandon, budget);
}

unsigned all_cores() { return std::max(1u, std::thread::hardware_concurrency()); }
