// ppm.h - raw PPM export of a raster.
//
// File layout: the header "P6 <width> <height> 255 " (one space after each
// item, no line break) followed by width x height x 3 raster bytes, rows top
// to bottom. An existing file is overwritten.
#pragma once

#include "raster/raster_canvas.h"

#include <string>
#include <system_error>

// Writes the raster to `path`. False when the file cannot be created,
// written, flushed or closed, with the system's reason in `why` when given;
// a partly written file is then removed.
bool write_ppm_file(const raster_canvas& raster, const std::string& path, std::error_code* why = nullptr);
