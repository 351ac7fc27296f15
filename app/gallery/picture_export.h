// picture_export.h - exporting the zoomed picture as PNG, SVG or PDF, or
// its growth as an animation, a video or frames (key E), and saving it as a
// PPM file (key I).
//
// E asks "Export file (.png, .svg or .pdf):" with a line telling that a size
// may follow the name ("name.png 8000"). The extension picks the format
// (picture_file.h); the picture is written at that size, in pixels (points
// for PDF), or else a PNG at 4096 x 4096 and a vector file at the zoom
// cell's size. A name ending in .webp or .gif writes the picture's growth by
// strokes instead, an animation (animation_file.h) of the zoom cell's size
// unless a size of at most 4096 follows; so does .webm or .mp4, a video (an
// odd zoom cell's size is made even for .mp4, an odd size asked for is not
// accepted), and a PNG name holding %f (name_template.h), one PNG a frame. A name without one of these
// extensions, an empty answer or a size out of range shows an alert saying
// what is accepted and writes nothing; a cancelled dialog does nothing.
// The file is written on a thread of its own, so a large picture never
// freezes the gallery; one export runs at a time (pressing E meanwhile says
// so, export_still_running, before any dialog opens). The file is written whole or not at all (whole_file.h); the result
// comes back through the poster once the writer is done: "exported NAME (W
// x H)", or "No pude escribir el archivo." with the name and the reason.
// Closing the gallery during an export removes the temporary file.
//
// I asks ".ppm file:", cuts the answer to 255 bytes, gives it the extension
// ".ppm" (flower, flower.png -> flower.ppm) and writes the picture at the
// zoom window's size; a file that cannot be written is removed, so no half
// image is left.
#pragma once

#include "app/workers/gui_poster.h"
#include "export/writers/animation_file.h"
#include "export/writers/picture_file.h"
#include "limits/input_limits.h"
#include "lsystem/genome_record.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

inline constexpr int default_png_export_side = 4096;
// The formats in both texts come from the format table (file_formats.h).
inline const std::string still_export_names =
    listed_formats([](const file_format_row& row) { return row.writer == format_writer::picture; });
inline const std::string growth_export_names =
    listed_formats([](const file_format_row& row) { return row.shape == format_shape::animation; });
inline const std::string export_prompt =
    "Export file (" + still_export_names +
    "):\nA size in pixels may follow the name, e.g. name.png 8000 (PNG: " + std::to_string(default_png_export_side) +
    " by default);\n" + growth_export_names +
    " writes the growth, an animation or a video;\na PNG name with %04f in it, its frames (frames/growth-%04f.png).";
inline const std::string accepted_export_names =
    "The file name must end in " + still_export_names +
    ", optionally followed by a size from 1 to " + std::to_string(max_picture_side) + ", e.g. name.png 8000; or in " +
    growth_export_names +
    " (the growth; .mp4 with an even size), or be a PNG name with %04f in it (its frames), with a size up to " +
    std::to_string(max_animation_side) + ".";
inline constexpr const char* export_still_running =
    "An export is still being written; press E again when it is done.";

struct export_request {
    std::string name;
    picture_format format;                  // unless an animation
    std::optional<animation_format> animation;  // the growth, as an animation, a video or frames
    std::optional<int> side;  // pixels (points for PDF); nothing: the default
};

// The file name and size in an answer to the dialog: the name, then
// optionally white space and a size of 1 .. max_picture_side; white space
// around both is dropped. Nothing when the answer is not accepted.
std::optional<export_request> parse_export_answer(std::string_view answer);
// The PPM file's name for an answer to ".ppm file:" (see above).
std::string ppm_file_name(std::string_view answer);

struct finished_export {
    std::string target;
    int side = 0;
    bool written = false;
    std::error_code why;  // when not written
};

class picture_export {
public:
    bool running() const { return running_; }
    // Writes `record`'s picture as `request` asks at `side` on a thread of
    // its own; `done` runs on the GUI thread (through `poster`) when the
    // writer is done. False, with the reason in `why`, when no thread could
    // be started.
    bool start(const genome_record& record, const export_request& request, int side, gui_poster& poster,
               std::function<void(const finished_export&)> done, std::error_code& why);
    // Removes the temporary file of an export still being written (of a
    // frame sequence, that of whichever frame is being written).
    void abandon() const;

private:
    bool running_ = false;
    std::vector<std::string> temporaries_;
};
