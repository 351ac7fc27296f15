// band_painter.h - a large picture painted a band of rows at a time.
//
// A picture of up to 32768 x 32768 pixels (3 GiB of raster) is painted as
// bands of rows, one after another, each by the threaded painting step
// (paint_record.h) over the whole turtle walk. A band holds exactly those
// rows of the one-piece raster (raster_canvas.h) and the painting budget is
// charged for the whole picture in every walk, so the joined bands are the
// one-piece picture byte for byte, whatever the band height or thread count.
// While a band is handed on (written to a file, say) the next one is
// painted, so two bands, together within band_memory bytes, are alive at a
// time. No toolkit.
#pragma once

#include "lsystem/genome_record.h"
#include "raster/band_crew.h"
#include "raster/raster_canvas.h"

#include <cstddef>
#include <functional>

inline constexpr std::size_t band_memory = std::size_t{256} << 20;

// Rows per band of a width x height picture: the whole picture when it
// fits half of band_memory, else as many rows as do (at least 1).
int band_rows_for(int width, int height);

// Paints the record as a width x height picture on white, on `threads`
// threads (0: every core), in bands of `band_rows` rows (0: band_rows_for),
// and hands each band to `take_band` on the calling thread, top to bottom. Stops when `take_band` returns false, and returns
// false then. A record whose expansion was released should be expanded
// first, or each band expands it again. Throws std::bad_alloc when a band
// cannot be allocated.
bool paint_in_bands(genome_record& record, int width, int height, unsigned threads,
                    const std::function<bool(const raster_canvas& band)>& take_band, int band_rows = 0);
// The same with the helpers of `crew` (band_crew.h), which its owner may
// have started already.
bool paint_in_bands(genome_record& record, int width, int height, unsigned threads, band_crew& crew,
                    const std::function<bool(const raster_canvas& band)>& take_band, int band_rows = 0);
