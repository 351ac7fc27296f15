/*
 * Sends a raster to disk as a short text header and its pixel bytes, through a whole_file that
 * puts the result in place only when both writes and the commit succeed.
 */
#include "export/writers/ppm.h"

#include "export/files/whole_file.h"

#include <string>

bool write_ppm_file(const raster_canvas& raster, const std::string& path, std::error_code* why)
{
    whole_file file(path);
    const std::string header =
        "P6 " + std::to_string(raster.raster_width()) + " " + std::to_string(raster.raster_height()) + " 255 ";
    // The cast comes first so that the whole product is computed in std::size_t, not in int.
    const std::size_t size = static_cast<std::size_t>(raster.raster_width()) * raster.raster_height() * 3;
    file.reserve(header.size() + size);
    const bool written = file.write(header.data(), header.size()) && file.write(raster.pixels(), size) && file.commit();
    if (why)
        *why = written ? std::error_code() : file.why();
    return written;
}
