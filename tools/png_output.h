// png_output.h - PNG export of a raster, through libpng.
#pragma once

#include "canvas/raster_canvas.h"

#include <string>

// 8-bit RGB PNG of the raster's pixels. False when the file cannot be
// written; a partly written file is then removed.
bool write_png_file(const raster_canvas& raster, const std::string& path);
