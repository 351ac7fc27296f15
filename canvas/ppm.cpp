/*
 * Saves a raster as a binary PPM image, removing the file again if writing it fails.
 */
#include "canvas/ppm.h"

#include <cstdio>

bool write_ppm_file(const raster_canvas& raster, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const std::size_t size = static_cast<std::size_t>(raster.raster_width()) * raster.raster_height() * 3;
    bool ok = std::fprintf(file, "P6 %d %d 255 ", raster.raster_width(), raster.raster_height()) > 0;
    ok = ok && std::fwrite(raster.pixels(), 1, size, file) == size;
    ok = std::fflush(file) == 0 && ok;
    // fclose comes before ok in the condition so that the file is closed even after an earlier
    // failure.
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        std::remove(path.c_str());
    return ok;
}
