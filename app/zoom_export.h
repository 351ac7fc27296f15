// zoom_export.h - exporting the zoomed picture as PNG, SVG or PDF (key E).
//
// `export_picture` asks "Export file (.png, .svg or .pdf):" with a line
// telling that a size may follow the name ("name.png 8000"). The extension
// picks the format (picture_file.h); the picture is written at that size, in
// pixels (points for PDF), or else a PNG at 4096 x 4096 and a vector file at
// the zoom cell's size. A name without one of the three extensions, an empty
// answer or a size outside 1 .. 32768 shows an alert saying what is accepted
// and writes nothing; a cancelled dialog does nothing.
//
// The file is written on a thread of its own, so a large picture never
// freezes the gallery; one export runs at a time (pressing E meanwhile says
// so). The file is written whole or not at all (whole_file.h); a failure
// shows "No pude escribir el archivo." with the name and the reason
// (save_alert.h) once the writer is done. Either way the title and a flash
// of the cell tell it (command_feedback.h): "exported NAME (W x H)". Closing
// the gallery during an export removes the temporary file.
// The I key and its PPM (image_export.h) are a separate command.
#pragma once

#include "app/boton.h"
#include "export/picture_file.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr int default_png_export_side = 4096;

struct export_request {
    std::string name;
    picture_format format;
    std::optional<int> side;  // pixels (points for PDF); nothing: the default
};

// The file name and size in an answer to the dialog: the name, then
// optionally white space and a size of 1 .. max_picture_side; white space
// around both is dropped. Nothing when the answer is not accepted.
std::optional<export_request> parse_export_answer(std::string_view answer);

// The E command on the zoom cell; see above.
void export_picture(Boton& cell);
// Removes the temporary file of an export still being written (the
// program is about to end).
void abandon_running_export();
