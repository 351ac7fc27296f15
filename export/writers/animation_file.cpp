/*
 * Paints a genome's growth frame by frame and writes it as an animated WebP, a GIF, a video or a
 * numbered sequence of PNGs. write_animation_file picks the writer for the format and gives
 * paint_growth a callback that adds one frame to it; a callback that returns false stops the
 * painting. The single-file formats share one whole_file, committed at the end, while the PNG
 * sequence opens a file for each frame. animation_frame_count must follow the same frame order as
 * paint_growth.
 */
#include "export/writers/animation_file.h"

#include "export/files/name_template.h"
#include "export/files/whole_file.h"
#include "export/libraries/gif_library.h"
#include "export/libraries/webp_library.h"
#include "export/writers/gif_animation.h"
#include "export/writers/png_writer.h"
#include "export/writers/video_file.h"
#include "export/writers/webp_animation.h"
#include "raster/growth_frames.h"
#include "raster/paint_record.h"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

// Paints the growth and hands each frame, with how long it shows, to
// add(frame, milliseconds); false when add failed. With settings.loop the
// frames n-1 down to 2 follow again, each painted anew.
template <class Add>
bool paint_growth(genome_record& record, const animation_settings& settings, unsigned threads,
                  const progress_report& progress, Add&& add)
{
    raster_canvas canvas(settings.width, settings.height);
    // A looped animation gives the first half of the progress to the growth and the second half to
    // the way back.
    const double share = settings.loop ? 0.5 : 1.0;
    int frames = 0;
    const growth_frame_sink sink = [&](int k, int n, const raster_canvas& frame) {
        if (progress)
            progress(share * k / n);
        // The frame count is known only from the painter's calls, and the way back below starts
        // from it.
        frames = n;
        // Only the last frame of the growth gets the extra hold time; the frames on the way back
        // do not.
        return add(frame, settings.frame_milliseconds + (k == n ? settings.hold_milliseconds : 0));
    };
    const bool by_generations = settings.by == growth_kind::generations;
    if (!(by_generations ? paint_generation_growth(record.genome, canvas, sink, threads)
                         : paint_stroke_growth(record, canvas, settings.frames, sink)))
        return false;
    if (!settings.loop)
        return true;
    // The total is needed only to work out how many strokes each earlier frame holds, so growth by
    // generations skips the count.
    const std::uint64_t strokes = by_generations ? 0 : painted_strokes(record, settings.width, settings.height);
    // With 5 frames the order is 1 2 3 4 5 4 3 2. Frames 5 and 1 are not repeated, since the loop
    // itself goes on to frame 1. With 1 or 2 frames nothing is added.
    for (int k = frames - 1; k >= 2; --k) {
        if (by_generations) {
            // The growth again up to generation k, which stays on the canvas.
            paint_generation_growth(record.genome, canvas, [k](int g, int, const raster_canvas&) { return g < k; },
                                    threads);
        } else {
            paint_first_strokes(record, canvas, strokes_in_frame(strokes, frames, k));
        }
        // This carries on from the 0.5 where the growth ended: with 5 frames, k = 4 gives 0.7, k =
        // 3 gives 0.8 and k = 2 gives 0.9.
        if (progress)
            progress(1 - share * (k - 1) / frames);
        if (!add(canvas, settings.frame_milliseconds))
            return false;
    }
    return true;
}

// Each frame a PNG named by the template `path`.
bool write_frame_sequence(genome_record& record, const animation_settings& settings, const std::string& path,
                          const carried_genomes& genomes, unsigned threads, const progress_report& progress,
                          std::error_code& why)
{
    const std::optional<name_template> names = name_template::parse(path);
    if (!names) {
        why = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    // Counts on through the way back, so repeated frames get numbers of their own: a looped growth
    // of 5 frames fills the template with 1 to 8.
    int frame = 0;
    return paint_growth(record, settings, threads, progress, [&](const raster_canvas& canvas, int) {
        png_writer png(names->fill(1, record.genome, ++frame), settings.width, settings.height, genomes);
        const bool written = png.write_rows(canvas.pixels(), settings.height) && png.finish();
        // Overwritten at each frame; as a failed frame ends the painting, the reason left is that
        // of the frame that failed.
        why = png.why();
        return written;
    });
}

}  // namespace

std::optional<animation_format> animation_format_of(std::string_view name)
{
    const std::optional<file_format> format = format_of_name(name);
    if (!format)
        return std::nullopt;
    if (row_of(*format).shape == format_shape::animation)
        return format;
    // PNG is not an animation format by itself: it counts as one only when the name is a template
    // that numbers the frames.
    const std::optional<name_template> names = name_template::parse(name);
    if (*format == file_format::png && names && names->numbers_frames())
        return format;
    return std::nullopt;
}

std::optional<std::string> animation_refusal(animation_format format, const animation_settings& settings)
{
    const std::string cannot_write = ", so this Florama cannot write " + std::string(row_of(format).name);
    if (format == file_format::webp && !webp_ready())
        return webp_missing() + cannot_write;
    if (format == file_format::gif && !gif_ready())
        return gif_missing() + cannot_write;
    if (row_of(format).writer != format_writer::video)
        return std::nullopt;
    return video_size_refusal(format, settings.width, settings.height);
}

int animation_frame_count(const genome_record& record, const animation_settings& settings)
{
    const int forward = settings.by == growth_kind::generations
                            ? generation_frame_count(record)
                            : stroke_frame_count(painted_strokes(record, settings.width, settings.height),
                                                 settings.frames);
    // Leaves out both ends on the way back, as paint_growth does: 5 frames become 5 + 3 = 8, and a
    // single frame stays 1 because the max keeps the addition from going negative.
    return settings.loop ? forward + std::max(forward - 2, 0) : forward;
}

bool write_animation_file(genome_record& record, const animation_settings& settings, const std::string& path,
                          animation_format format, unsigned threads, const progress_report& progress,
                          std::error_code* why)
{
    const held_expansion held(record);
    const carried_genomes genomes = carry_genomes({record.genome});
    if (format == file_format::png) {
        std::error_code reason;
        const bool written = write_frame_sequence(record, settings, path, genomes, threads, progress, reason);
        if (why)
            *why = reason;
        return written;
    }
    whole_file file(path);
    bool written = false;
    if (!file.stream()) {
        // The temporary could not be made: nothing is painted.
    } else if ((format == file_format::webp && !webp_ready()) || (format == file_format::gif && !gif_ready())) {
        file.fail(ELIBACC);
    } else if (format == file_format::webp) {
        webp_animation_writer writer(settings.width, settings.height);
        // finish() runs only when every frame was added. This writer is given the file only there,
        // unlike the GIF and video writers, which take it when they are made.
        written = paint_growth(record, settings, threads, progress,
                               [&](const raster_canvas& frame, int ms) { return writer.add(frame, ms); }) &&
                  writer.finish(genomes, file);
    } else if (format == file_format::gif) {
        // The palette comes from the whole picture, the growth's last frame.
        std::optional<gif_animation_writer> writer;
        {
            // The inner scope frees this canvas before paint_growth makes its own, so two
            // full-size canvases are not held at once. The optional lets the writer be made in
            // here and outlive the scope.
            raster_canvas whole(settings.width, settings.height);
            paint_record(record, whole, 255, threads);
            writer.emplace(file, whole, genomes);
        }
        written = paint_growth(record, settings, threads, progress,
                               [&](const raster_canvas& frame, int ms) { return writer->add(frame, ms); }) &&
                  writer->finish();
    } else {
        video_writer writer(file, format, settings.width, settings.height, genomes);
        written = paint_growth(record, settings, threads, progress,
                               [&](const raster_canvas& frame, int ms) { return writer.add(frame, ms); }) &&
                  writer.finish();
    }
    // Marked as failed before the commit, so that an animation that stopped partway is not taken
    // for a finished file.
    if (!written)
        file.fail();
    const bool committed = file.commit();
    // Read after the commit, so that a failure of the commit itself is reported too.
    if (why)
        *why = file.why();
    return committed;
}
