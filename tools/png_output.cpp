/*
 * Streams a raster to disk through libpng, one row at a time. Success is gathered in one flag from
 * set-up, encoding, flushing and closing, and the file is deleted unless all of them succeeded.
 */
#include "tools/png_output.h"

#include <png.h>

#include <cstdio>

bool write_png_file(const raster_canvas& raster, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    // libpng reports errors by longjmp; nothing on this frame needs unwinding.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(raster.raster_width()),
                     static_cast<png_uint_32>(raster.raster_height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Three bytes a pixel with no padding between rows: a raster 100 wide has row 2 starting
        // at byte 600.
        const std::size_t stride = static_cast<std::size_t>(raster.raster_width()) * 3;
        for (int y = 0; y < raster.raster_height(); ++y)
            png_write_row(png, raster.pixels() + stride * static_cast<std::size_t>(y));
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // The call stands before "&& ok" so that it runs even after a failure; buffered bytes may fail
    // to reach the disk only here.
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        std::remove(path.c_str());
    return ok;
}
