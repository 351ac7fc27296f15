// ppm.h - raw PPM export of a raster.
//
// File layout: the header "P6 <width> <height> 255 " (one space after each
// item, no line break) followed by width x height x 3 raster bytes, rows top
// to bottom. The file is written whole (whole_file.h): an existing file is
// replaced only once the new one is complete.
#pragma once

#include "raster/raster_canvas.h"

#include <string>
#include <system_error>

// Writes the raster to `path`. False when the file cannot be created,
// written, flushed, closed or renamed into place, with the system's reason
// in `why` when given; nothing is left behind then.
bool write_ppm_file(const raster_canvas& raster, const std::string& path, std::error_code* why = nullptr);
