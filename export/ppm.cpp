/*
 * Writes the header and the raster in one pass, keeps the first error, and removes the file if any
 * step failed.
 */
#include "export/ppm.h"

#include <cerrno>
#include <cstdio>

bool write_ppm_file(const raster_canvas& raster, const std::string& path, std::error_code* why)
{
    const auto fail = [&](int error) {
        if (why)
            *why = std::error_code(error ? error : EIO, std::generic_category());
        return false;
    };
    if (why)
        why->clear();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return fail(errno);
    // The cast comes first so that the product is computed in size_t: 40000 x 40000 x 3 is
    // 4800000000, too large for a 32-bit int.
    const std::size_t size = static_cast<std::size_t>(raster.raster_width()) * raster.raster_height() * 3;
    int error = 0;
    // The first error is the one to tell; errno may be stale otherwise.
    const auto check = [&](bool done) {
        if (!done && !error)
            error = errno ? errno : EIO;
    };
    errno = 0;
    check(std::fprintf(file, "P6 %d %d 255 ", raster.raster_width(), raster.raster_height()) > 0);
    // A failed header skips the pixels, but the flush and close below still run, so the stream is
    // released.
    check(error || std::fwrite(raster.pixels(), 1, size, file) == size);
    check(std::fflush(file) == 0);
    check(std::fclose(file) == 0);
    if (!error)
        return true;
    std::remove(path.c_str());
    return fail(error);
}
