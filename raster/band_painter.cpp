/*
 * Paints a picture as a series of horizontal bands, each replayed from the same record and handed
 * to the caller's function before its memory is reused. The band height comes from the caller or
 * from a memory limit. Pixel blocks pass from a finished band to a later one through a spare list
 * under a mutex, and one crew serves all bands.
 */
#include "raster/band_painter.h"

#include "memory/large_block.h"
#include "raster/paint_record.h"
#include "raster/parallel_rounds.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

int band_rows_for(int width, int height)
{
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    // At least one row, even when a single row exceeds half of band_memory; width must be above 0,
    // as its bytes divide here.
    const std::size_t most_rows = std::max<std::size_t>(band_memory / 2 / row_bytes, 1);
    return static_cast<int>(std::min(most_rows, static_cast<std::size_t>(height)));
}

bool paint_in_bands(genome_record& record, int width, int height, unsigned threads,
                    const std::function<bool(const raster_canvas& band)>& take_band, int band_rows)
{
    band_crew crew;
    return paint_in_bands(record, width, height, threads, crew, take_band, band_rows);
}

bool paint_in_bands(genome_record& record, int width, int height, unsigned threads, band_crew& crew,
                    const std::function<bool(const raster_canvas& band)>& take_band, int band_rows)
{
    if (band_rows <= 0)
        band_rows = band_rows_for(width, height);
    // Rounded up: 1000 rows in bands of 300 make 4 bands, the last with 100 rows. Blocks are sized
    // for a full band, so any spare fits.
    const auto bands = static_cast<std::size_t>((height + band_rows - 1) / band_rows);
    // A band's canvas, painting into rows reused from band to band: fresh
    // ones would have the kernel fault in and zero every page of them.
    struct band {
        // Declared before the canvas that paints into it, so it is destroyed after it.
        std::unique_ptr<large_block> rows;
        std::unique_ptr<raster_canvas> canvas;
    };
    const std::size_t band_bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(band_rows) * 3;
    std::mutex spare_mutex;
    std::vector<std::unique_ptr<large_block>> spare;
    // One band at a time: the painting step spreads each over the threads,
    // the same helpers for every band.
    return make_in_rounds<band>(
        bands, 1, 1,
        [&](std::size_t index) {
            const int top = static_cast<int>(index) * band_rows;
            band painted;
            {
                const std::lock_guard<std::mutex> hold(spare_mutex);
                if (!spare.empty()) {
                    painted.rows = std::move(spare.back());
                    spare.pop_back();
                }
            }
            if (!painted.rows)
                painted.rows = std::make_unique<large_block>(band_bytes);
            painted.canvas = std::make_unique<raster_canvas>(width, height, top, std::min(band_rows, height - top),
                                                              painted.rows->bytes());
            paint_record(record, *painted.canvas, 255, threads, crew);
            return painted;
        },
        [&](std::size_t, band& painted) {
            // The pixels are the callback's only during this call, as the block then goes back to
            // the spares; the lock is taken afterwards, so a slow callback does not hold it.
            const bool go_on = take_band(*painted.canvas);
            const std::lock_guard<std::mutex> hold(spare_mutex);
            spare.push_back(std::move(painted.rows));
            return go_on;
        });
}
