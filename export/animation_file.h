// animation_file.h - a genome's growth written as an animated WebP or GIF.
//
// The growth (growth_frames.h) by strokes or by generations, each frame
// encoded as soon as it is painted, so memory holds a few frames whatever
// their number: WebP lossless through libwebp's animation encoder
// (webp_animation.h), GIF through giflib with one palette for all frames
// (gif_animation.h). Every frame is shown for the same time but the last,
// which is held longer; both loop for ever. The format comes from the file
// name's extension (".webp", ".gif", in any case). Each file carries the
// record's genome, byte for byte (carried_genomes.h); picture_genomes.h
// reads it back. A file is whole or gone (whole_file.h).
// No toolkit.
#pragma once

#include "export/picture_file.h"
#include "lsystem/genome_record.h"

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

enum class animation_format { webp, gif };
enum class growth_kind { strokes, generations };

// The format that `name`'s extension asks for; nothing for any other name.
std::optional<animation_format> animation_format_of(std::string_view name);

struct animation_settings {
    growth_kind by = growth_kind::strokes;
    int frames = 48;             // asked for, by strokes (1 .. max_growth_frames)
    int frame_milliseconds = 83;  // each frame but the last
    int hold_milliseconds = 1500;  // the last frame's, beyond frame_milliseconds
    int width = 512;              // 1 .. max_animation_side each
    int height = 512;
};

// Writes the record's growth to `path`, painting whole pictures on
// `threads` threads (0: every core; the same file for any count). False
// when the file cannot be written, with the system's reason in `why` when
// given (nothing is left behind). Throws std::bad_alloc when memory runs
// out.
bool write_animation_file(genome_record& record, const animation_settings& settings, const std::string& path,
                          animation_format format, unsigned threads, const progress_report& progress = {},
                          std::error_code* why = nullptr);
