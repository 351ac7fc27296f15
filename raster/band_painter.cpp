#include "raster/band_painter.h"

#include "raster/paint_record.h"
#include "raster/parallel_rounds.h"

#include <algorithm>
#include <memory>

int band_rows_for(int width, int height)
{
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    const std::size_t most_rows = std::max<std::size_t>(band_memory / 2 / row_bytes, 1);
    return static_cast<int>(std::min(most_rows, static_cast<std::size_t>(height)));
}

bool paint_in_bands(genome_record& record, int width, int height, unsigned threads,
                    const std::function<bool(const raster_canvas& band)>& take_band, int band_rows)
{
    if (band_rows <= 0)
        band_rows = band_rows_for(width, height);
    const auto bands = static_cast<std::size_t>((height + band_rows - 1) / band_rows);
    using band = std::unique_ptr<raster_canvas>;
    // One band at a time: the painting step spreads each over the threads,
    // the same helpers for every band.
    band_crew crew;
    return make_in_rounds<band>(
        bands, 1, 1,
        [&](std::size_t index) {
            const int top = static_cast<int>(index) * band_rows;
            auto painted = std::make_unique<raster_canvas>(width, height, top, std::min(band_rows, height - top));
            paint_record(record, *painted, 255, threads, crew);
            return painted;
        },
        [&](std::size_t, band& painted) { return take_band(*painted); });
}
