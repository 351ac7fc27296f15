// animation_file.h - a genome's growth written as an animation, a video or
// a sequence of frames.
//
// The growth (growth_frames.h) by strokes or by generations, each frame
// encoded as soon as it is painted, so memory holds a few frames whatever
// their number:
// - WebP lossless through libwebp's animation encoder (webp_animation.h);
// - GIF through giflib with one palette for all frames (gif_animation.h);
// - WebM (VP9) or MP4 (H.264) through FFmpeg's libraries (video_file.h);
// - a PNG per frame when the name is a template with %f in it
//   (name_template.h: frames/growth-%04f.png), each frame a whole file.
// Every frame is shown for the same time but the last, which is held
// longer; WebP and GIF loop for ever. With `loop` the growth plays forward
// and then back (frames n-1 down to 2 again after the whole picture), so a
// player that repeats it never jumps from the whole picture to the first
// frame. The format comes from the file name (file_formats.h). Each file
// carries the record's genome, byte for byte (carried_genomes.h);
// picture_genomes.h reads it back. A file is whole or gone (whole_file.h).
// No toolkit.
#pragma once

#include "export/formats/file_formats.h"
#include "export/writers/picture_file.h"
#include "lsystem/genome_record.h"

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

using animation_format = file_format;  // webp, gif, webm, mp4, or png: a frame sequence
enum class growth_kind { strokes, generations };

// The animation format that `name` asks for: an animation's or a video's
// extension, or ".png" in a template that numbers frames; nothing for any
// other name.
std::optional<animation_format> animation_format_of(std::string_view name);

struct animation_settings {
    growth_kind by = growth_kind::strokes;
    int frames = 48;             // asked for, by strokes (1 .. max_growth_frames)
    int frame_milliseconds = 83;  // each frame but the last
    int hold_milliseconds = 1500;  // the last frame's, beyond frame_milliseconds
    int width = 512;              // 1 .. max_animation_side each
    int height = 512;
    bool loop = false;  // forward, then back (see above)
};

// Why `format` cannot be written at the settings' size by this build (a
// video's codec, see video_file.h); nothing when it can.
std::optional<std::string> animation_refusal(animation_format format, const animation_settings& settings);

// How many frames the record's growth shows with `settings` (the last
// frame of its sequence). The record must have been expanded.
int animation_frame_count(const genome_record& record, const animation_settings& settings);

// Writes the record's growth to `path` (for a frame sequence, a template
// with %f), painting whole pictures on `threads` threads (0: every core; the
// same file for any count). False when the file cannot be written, with the
// system's reason in `why` when given (nothing is left behind; of a frame
// sequence, the frames written before stay, each whole). Throws
// std::bad_alloc when memory runs out.
bool write_animation_file(genome_record& record, const animation_settings& settings, const std::string& path,
                          animation_format format, unsigned threads, const progress_report& progress = {},
                          std::error_code* why = nullptr);
