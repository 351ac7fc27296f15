/*
 * Writes one genome's picture to a file by one of two routes. PNG rows go from the band painter
 * into a png_writer, band by band, while SVG and PDF strokes are drawn through a Cairo context
 * onto the vector file's surface. Both routes carry the genome and hand back the system's reason,
 * and the expansion is held until either is done.
 */
#include "export/writers/picture_file.h"

#include "export/writers/png_writer.h"
#include "export/writers/vector_picture.h"
#include "raster/band_painter.h"
#include "raster/paint_record.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>

// A known extension is not enough: the format's row must also name the picture writer.
std::optional<picture_format> picture_format_of(std::string_view name)
{
    const std::optional<file_format> format = format_of_name(name);
    if (format && row_of(*format).writer == format_writer::picture)
        return format;
    return std::nullopt;
}

namespace {

bool write_png_picture(genome_record& record, int width, int height, const std::string& path, unsigned threads,
                       band_crew& crew, const progress_report& progress, std::error_code& why)
{
    png_writer png(path, width, height, carry_genomes({record.genome}), threads);
    // Bands must come from the top down, since write_rows appends them. A band covering rows 100
    // to 149 of 200 reports 150 / 200 = 0.75.
    const bool painted = paint_in_bands(record, width, height, threads, crew, [&](const raster_canvas& band) {
        if (!png.write_rows(band.pixels(), band.band_rows()))
            return false;
        if (progress)
            progress(static_cast<double>(band.band_top() + band.band_rows()) / height);
        return true;
    });
    const bool written = painted && png.finish();
    why = png.why();
    return written;
}

bool write_vector_picture(const genome_record& record, int width, int height, const std::string& path,
                          vector_kind kind, const progress_report& progress, std::error_code& why)
{
    vector_file file(path, kind, width, height, carry_genomes({record.genome}));
    if (!file.surface()) {
        why = file.why();
        return false;
    }
    cairo_t* context = cairo_create(file.surface());
    // The turtle's strokes are at most its "*" count; the budget may end them sooner.
    const auto strokes = static_cast<double>(std::max<std::ptrdiff_t>(
        std::count(record.expanded.begin(), record.expanded.end(), '*'), 1));
    std::uint64_t drawn = 0;
    // `drawn` advances only when there is a progress callback. With 10000 strokes the reports are
    // about 0.41 and 0.82, at 4096 and 8192; the closing 1 comes from write_picture_file.
    draw_vector_picture(record, context, width, height, vector_path_limit, [&] {
        if (progress && ++drawn % 4096 == 0)
            progress(static_cast<double>(drawn) / strokes);
    });
    // The context gives up its hold on the surface before the file is finished.
    cairo_destroy(context);
    const bool written = file.finish();
    why = file.why();
    return written;
}

}  // namespace

bool write_picture_file(genome_record& record, int width, int height, const std::string& path, picture_format format,
                        unsigned threads, const progress_report& progress, std::error_code* why)
{
    band_crew crew;
    return write_picture_file(record, width, height, path, format, threads, crew, progress, why);
}

bool write_picture_file(genome_record& record, int width, int height, const std::string& path, picture_format format,
                        unsigned threads, band_crew& crew, const progress_report& progress, std::error_code* why)
{
    if (threads == 0)
        threads = all_cores();
    // Where no thread can be started, the helpers start (or not) with the
    // painting, as the crew's own do.
    std::optional<std::jthread> starter;
    // Starting early pays only when there is an expansion to wait for. For 8 threads, 7 helpers
    // are asked for.
    if (format == picture_format::png && threads > 1 && record.expansion_released) {
        try {
            starter.emplace([&] { crew.start_helpers(static_cast<int>(threads) - 1); });
        } catch (const std::system_error&) {
        }
    }
    // The expanded text is needed for the whole file, not once per band.
    const held_expansion held(record);
    // Joins the starter thread, so start_helpers has returned before the painting uses the crew.
    starter.reset();
    std::error_code reason;
    // Whatever is neither PNG nor SVG is written as PDF, so `format` must be one of the three.
    const bool written = format == picture_format::png
                             ? write_png_picture(record, width, height, path, threads, crew, progress, reason)
                             : write_vector_picture(record, width, height, path,
                                                    format == picture_format::svg ? vector_kind::svg : vector_kind::pdf,
                                                    progress, reason);
    if (why)
        *why = reason;
    if (written && progress)
        progress(1);
    return written;
}
