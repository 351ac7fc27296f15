#include "canvas/paint_record.h"

#include "lsystem/turtle.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Walks the turtle over the record's expanded text, which must be present.
void draw_strokes(const genome_record& record, raster_canvas& canvas, const std::atomic<bool>* abandon = nullptr)
{
    draw_picture(record, canvas.raster_width(), canvas.raster_height(), canvas, default_painting_budget, abandon);
}

// Rows band_top .. band_top + band_rows - 1 of the picture, painted into
// `canvas`, which holds them.
void draw_band(const genome_record& record, raster_canvas& canvas, int band_top, int band_rows,
               const std::atomic<bool>* abandon)
{
    raster_canvas band(canvas.raster_width(), canvas.raster_height(), band_top, band_rows,
                       canvas.row_pixels(band_top));
    draw_strokes(record, band, abandon);
}

// Bands 1 .. n - 1 go to new threads, band 0 to the calling one; a band
// whose thread cannot be started is painted here too.
void draw_bands(const genome_record& record, raster_canvas& canvas, unsigned threads,
                const std::atomic<bool>* abandon)
{
    const int first = canvas.band_top();
    const long long rows = canvas.band_rows();
    const int bands = static_cast<int>(std::min<long long>(threads, rows));
    const auto top_of = [&](int band) { return first + static_cast<int>(rows * band / bands); };
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(bands));
    const auto paint = [&](int band) {
        try {
            draw_band(record, canvas, top_of(band), top_of(band + 1) - top_of(band), abandon);
        } catch (...) {
            failures[static_cast<std::size_t>(band)] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    std::vector<int> left_over;
    for (int band = 1; band < bands; ++band) {
        try {
            workers.emplace_back(paint, band);
        } catch (const std::system_error&) {
            left_over.push_back(band);
        }
    }
    paint(0);
    for (int band : left_over)
        paint(band);
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

// Clears, makes sure the expanded text is there while `draw` runs, and
// frees what painting grew. False when `abandon` was set on the way.
template <class Draw>
bool paint_with(genome_record& record, raster_canvas& canvas, std::uint8_t background,
                const std::atomic<bool>* abandon, Draw&& draw)
{
    canvas.clear(background, background, background);
    const bool released = record.expansion_released;
    const bool expanded = !released || record.expand(generation_breaks::none, abandon);
    if (expanded)
        draw();
    if (released)
        record.release_expansion();
    canvas.release_scratch();
    return expanded && !(abandon && abandon->load(std::memory_order_relaxed));
}

}  // namespace

void paint_record(genome_record& record, raster_canvas& canvas, std::uint8_t background)
{
    paint_with(record, canvas, background, nullptr, [&] { draw_strokes(record, canvas); });
}

bool paint_record(genome_record& record, raster_canvas& canvas, std::uint8_t background, unsigned threads,
                  const std::atomic<bool>* abandon)
{
    if (threads == 0)
        threads = all_cores();
    if (threads == 1 || canvas.band_rows() < 2)
        return paint_with(record, canvas, background, abandon, [&] { draw_strokes(record, canvas, abandon); });
    return paint_with(record, canvas, background, abandon, [&] { draw_bands(record, canvas, threads, abandon); });
}

unsigned all_cores() { return std::max(1u, std::thread::hardware_concurrency()); }
