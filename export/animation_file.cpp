/*
 * Turns a genome record's growth into one animation file. Painting is push-driven: paint_growth
 * gives the painter a sink, the sink works out each frame's display time and passes the frame to
 * the WebP or GIF writer, and a false from the writer travels back up as the result. Both writers
 * put their output through one whole_file, whose commit decides what the caller is told.
 */
#include "export/animation_file.h"

#include "export/gif_animation.h"
#include "export/webp_animation.h"
#include "export/whole_file.h"
#include "raster/growth_frames.h"
#include "raster/paint_record.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

bool has_extension(std::string_view name, std::string_view extension)
{
    // The size test must come first, since it keeps the iterator subtraction inside `name`. Only
    // the bytes of `name` are lowered, so `extension` has to be given in lower case.
    return name.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(), name.end() - static_cast<std::ptrdiff_t>(extension.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Paints the growth and hands each frame, with how long it shows, to
// add(frame, milliseconds); false when add failed.
template <class Add>
bool paint_growth(genome_record& record, const animation_settings& settings, unsigned threads,
                  const progress_report& progress, Add&& add)
{
    raster_canvas canvas(settings.width, settings.height);
    // Progress is reported before the frame is encoded, so 1.0 arrives while the last frame and
    // the writer's finish are still to come. With the default settings a frame shows for 83 ms and
    // the one with k == n for 83 + 1500 = 1583 ms.
    const growth_frame_sink sink = [&](int k, int n, const raster_canvas& frame) {
        if (progress)
            progress(static_cast<double>(k) / n);
        return add(frame, settings.frame_milliseconds + (k == n ? settings.hold_milliseconds : 0));
    };
    // settings.frames counts only for strokes; by generations, n comes from the painter.
    if (settings.by == growth_kind::generations)
        return paint_generation_growth(record.genome, canvas, sink, threads);
    return paint_stroke_growth(record, canvas, settings.frames, sink);
}

}  // namespace

std::optional<animation_format> animation_format_of(std::string_view name)
{
    if (has_extension(name, ".webp"))
        return animation_format::webp;
    if (has_extension(name, ".gif"))
        return animation_format::gif;
    return std::nullopt;
}

bool write_animation_file(genome_record& record, const animation_settings& settings, const std::string& path,
                          animation_format format, unsigned threads, const progress_report& progress,
                          std::error_code* why)
{
    const held_expansion held(record);
    const carried_genomes genomes = carry_genomes({record.genome});
    whole_file file(path);
    bool written = false;
    if (!file.stream()) {
        // The temporary could not be made: nothing is painted.
    } else if (format == animation_format::webp) {
        webp_animation_writer writer(settings.width, settings.height);
        written = paint_growth(record, settings, threads, progress,
                               [&](const raster_canvas& frame, int ms) { return writer.add(frame, ms); }) &&
                  writer.finish(genomes, file);
    } else {
        // The palette comes from the whole picture, the growth's last frame.
        std::optional<gif_animation_writer> writer;
        {
            // The block frees this raster before paint_growth allocates its own. The writer
            // outlives it, hence the optional, and so must take what it needs from `whole` while
            // being constructed.
            raster_canvas whole(settings.width, settings.height);
            paint_record(record, whole, 255, threads);
            writer.emplace(file, whole, genomes);
        }
        written = paint_growth(record, settings, threads, progress,
                               [&](const raster_canvas& frame, int ms) { return writer->add(frame, ms); }) &&
                  writer->finish();
    }
    // Reached with `written` false also when the stream never opened. The failure has to be marked
    // before commit, which runs on both paths.
    if (!written)
        file.fail();
    const bool committed = file.commit();
    if (why)
        *why = file.why();
    return committed;
}
