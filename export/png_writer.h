// png_writer.h - an 8-bit RGB PNG file written a band of rows at a time.
//
// The rows go to libpng as they come, so a picture far larger than memory
// can be written band by band. The genomes it shows go in text chunks
// before the pixels (png_genome.h). The file is whole or gone (whole_file.h):
// `finish` reports whether every row reached the disk, and a writer that
// fails or is dropped before `finish` leaves nothing behind.
//
// Usage:
//     png_writer png(path, width, height);
//     png.write_rows(pixels, rows); ...   // top to bottom, 3 bytes a pixel
//     if (!png.finish()) ...              // file removed
#pragma once

#include "export/carried_genomes.h"
#include "export/whole_file.h"

#include <cstdint>
#include <string>
#include <system_error>

struct png_struct_def;
struct png_info_def;

class png_writer {
public:
    // Creates (or overwrites) `path` for a width x height picture (1 to
    // 2^31 - 1 each), carrying `genomes`. A file that cannot be created makes
    // every later call fail.
    png_writer(const std::string& path, int width, int height, const carried_genomes& genomes);
    png_writer(const png_writer&) = delete;
    png_writer& operator=(const png_writer&) = delete;
    ~png_writer();

    // Appends `rows` rows of width x 3 bytes each; false once anything failed.
    bool write_rows(const std::uint8_t* pixels, int rows);
    // Ends the file; false (and nothing left behind) unless every row of
    // the picture was written and the file closed and put in place.
    bool finish();
    // The reason of the first failure; empty while none happened.
    std::error_code why() const { return file_.why(); }

private:
    void abandon();

    whole_file file_;
    int width_;
    int height_;
    int rows_written_ = 0;
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
    bool ok_ = false;
};
