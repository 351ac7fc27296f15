// png_writer.h - an 8-bit RGB PNG file written a band of rows at a time.
//
// The rows are taken as they come, so a picture far larger than memory
// can be written band by band: they are cut into pieces of a fixed number
// of rows, which `threads` threads filter and deflate while more rows come
// (png_pieces.h), and the pieces go to the file in order, joined into the
// one image stream. At most pieces_in_flight_per_thread pieces a thread wait
// at a time. The file is the same for any thread count. libpng writes the
// header and the chunks around the pixels; the genomes it shows go in text
// chunks before them (png_genome.h). The file is whole or gone (whole_file.h):
// `finish` reports whether every row reached the disk, and a writer that
// fails or is dropped before `finish` leaves nothing behind.
//
// Usage:
//     png_writer png(path, width, height, genomes, threads);
//     png.write_rows(pixels, rows); ...   // top to bottom, 3 bytes a pixel
//     if (!png.finish()) ...              // file removed
#pragma once

#include "export/carried/carried_genomes.h"
#include "export/files/whole_file.h"
#include "export/writers/png_pieces.h"

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

struct png_struct_def;
struct png_info_def;
class png_stream_checksum;
class png_piece_crew;

// Pieces each deflating thread may have waiting or done but not yet written.
inline constexpr int pieces_in_flight_per_thread = 2;

class png_writer {
public:
    // Creates (or overwrites) `path` for a width x height picture (1 to
    // 2^31 - 1 each), carrying `genomes`, deflating on `threads` threads
    // (0: every core; 1: on the calling thread) as `how` says (png_pieces.h). A file that cannot be
    // created makes every later call fail.
    png_writer(const std::string& path, int width, int height, const carried_genomes& genomes,
               unsigned threads = 1, png_deflate how = png_deflate::smallest);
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
    // Hands the staged rows on as a piece (the last one when `last`).
    bool send_piece(bool last);
    // Writes the pieces that are done, in order: all of them when `all`,
    // else those ready now, waiting only while too many are in flight.
    bool write_pieces(bool all);
    bool write_piece(const png_piece& piece);
    bool write_chunk(const char* name, const std::uint8_t* data, std::size_t size);

    whole_file file_;
    int width_;
    int height_;
    int rows_written_ = 0;
    int piece_rows_ = 1;
    // The rows of the piece being gathered, after a copy of the row above
    // them (none for the picture's first piece).
    std::vector<std::uint8_t> staged_;
    std::vector<std::uint8_t> spare_rows_;  // a deflated piece's buffer, without a crew
    int staged_rows_ = 0;
    bool staged_has_previous_ = false;
    png_deflate how_;
    std::unique_ptr<png_piece_crew> crew_;  // none: pieces made on the calling thread
    std::size_t pieces_sent_ = 0;
    std::size_t pieces_written_ = 0;
    std::size_t most_in_flight_ = 1;
    std::unique_ptr<png_stream_checksum> checksum_;
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
    bool ok_ = false;
};
