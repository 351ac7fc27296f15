#include "raster/paint_record.h"

#include "raster/stroke_relay.h"
#include "lsystem/turtle.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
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

// Rows band_top .. band_top + band_rows - 1 of the picture, painted into
// `canvas`, which holds them.
void draw_band(const genome_record& record, raster_canvas& canvas, int band_top, int band_rows,
               const std::atomic<bool>* abandon, std::uint64_t budget)
{
    raster_canvas band(canvas.raster_width(), canvas.raster_height(), band_top, band_rows,
                       canvas.row_pixels(band_top));
    draw_strokes(record, canvas, band, abandon, budget);
}

// The turtle walks once, on the calling thread, and relays its strokes to
// one new thread per band, which paints those that reach its rows (none
// once `abandon` is set). A band whose thread cannot be started is painted
// afterwards, walking again.
void draw_bands(const genome_record& record, raster_canvas& canvas, unsigned threads,
                const std::atomic<bool>* abandon, std::uint64_t budget)
{
    const int first = canvas.band_top();
    const long long rows = canvas.band_rows();
    const int bands = static_cast<int>(std::min<long long>(threads, rows));
    const auto top_of = [&](int band) { return first + static_cast<int>(rows * band / bands); };
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(bands) + 1);
    stroke_relay relay(bands);
    const auto paint = [&](int band) {
        try {
            raster_canvas rows_of_band(canvas.raster_width(), canvas.raster_height(), top_of(band),
                                       top_of(band + 1) - top_of(band), canvas.row_pixels(top_of(band)));
            relay.read(band, [&](const relayed_stroke& s) {
                if (abandon && abandon->load(std::memory_order_relaxed))
                    return;
                rows_of_band.set_color(s.r, s.g, s.b, s.a);
                rows_of_band.stroke_segment(s.x0, s.y0, s.x1, s.y1, s.thickness, s.round_caps);
            });
        } catch (...) {
            failures[static_cast<std::size_t>(band)] = std::current_exception();
            relay.reader_stopped(band);
        }
    };
    std::vector<std::thread> workers;
    std::vector<int> left_over;
    for (int band = 0; band < bands; ++band) {
        try {
            workers.emplace_back(paint, band);
        } catch (const std::system_error&) {
            relay.reader_stopped(band);
            left_over.push_back(band);
        }
    }
    try {
        draw_strokes(record, canvas, relay, abandon, budget);
    } catch (...) {
        failures.back() = std::current_exception();
    }
    relay.finish();
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    for (int band : left_over)
        draw_band(record, canvas, top_of(band), top_of(band + 1) - top_of(band), abandon, budget);
}

// Clears, makes sure the expanded text is there while `draw` runs, and
// frees what painting grew. False when `abandon` was set on the way.
template <class Draw>
bool paint_with(genome_record& record, raster_canvas& canvas, std::uint8_t background,
                const std::atomic<bool>* abandon, Draw&& draw)
{
    canvas.clear(background, background, background);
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
    paint_with(record, canvas, background, nullptr, [&] { draw_strokes(record, canvas, canvas); });
}

bool paint_record(genome_record& record, raster_canvas& canvas, std::uint8_t background, unsigned threads,
                  const std::atomic<bool>* abandon, std::uint64_t budget)
{
    if (threads == 0)
        threads = all_cores();
    if (threads == 1 || canvas.band_rows() < 2)
        return paint_with(record, canvas, background, abandon,
                          [&] { draw_strokes(record, canvas, canvas, abandon, budget); });
    return paint_with(record, canvas, background, abandon,
                      [&] { draw_bands(record, canvas, threads, abandon, budget); });
}

unsigned all_cores() { return std::max(1u, std::thread::hardware_concurrency()); }
