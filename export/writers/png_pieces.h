// png_pieces.h - a PNG's pixel rows filtered and deflated in pieces.
//
// A PNG's image data is one zlib stream of the filtered rows. Here the rows
// are cut into pieces of a fixed number of rows, each filtered and deflated
// on its own (any thread), and the pieces joined into that one stream, as
// parallel gzip tools join theirs: each piece is a raw deflate stream that
// ends on a byte boundary (a full flush, the last one with the final
// block), so the pieces follow one another as they are; the zlib header
// goes before the first and the Adler-32 of all the filtered bytes, the
// pieces' checksums combined, after the last. A piece starts with no
// history, which costs a little compression at its start.
//
// Each row takes the filter (none, sub, up, average, Paeth) whose bytes,
// read as signed, have the smallest sum of magnitudes: libpng's choice.
//
// Usage:
//     png_piece piece = deflate_png_piece(rows, count, width, previous, last, how);
//     // ... in row order:
//     stream.append(piece)            // bytes for IDAT chunks, in order
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Rows per piece for rows of `row_bytes` bytes: about piece_bytes of them,
// at least one. The same for any thread count, so the file is too.
int png_piece_rows(std::size_t row_bytes);

// How the pieces are deflated: `smallest` (zlib's level 6 for filtered
// rows: files about as small as libpng's own) or `runs` (runs of repeated
// bytes only: about twice as fast, files as small where a flat background
// surrounds the strokes, as on a contact sheet, but up to 1.8 times larger
// for a picture full of strokes; docs/performance.md).
enum class png_deflate { smallest, runs };

struct png_piece {
    std::vector<std::uint8_t> deflated;  // raw deflate, ending on a byte boundary
    std::uint32_t adler = 1;             // Adler-32 of the filtered bytes
    std::size_t filtered_bytes = 0;      // how many there were
    bool ok = false;                     // false: zlib failed (no memory)
};

// Filters and deflates `count` rows of width x 3 bytes at `rows`, the row
// before them at `previous` (nullptr for the picture's first row); `last`
// ends the stream with this piece.
png_piece deflate_png_piece(const std::uint8_t* rows, int count, int width, const std::uint8_t* previous,
                            bool last, png_deflate how = png_deflate::smallest);

// The stream's first two bytes (zlib's header for the level used) and
// its last four (the combined checksum).
class png_stream_checksum {
public:
    static std::vector<std::uint8_t> header();
    void add(const png_piece& piece);
    std::vector<std::uint8_t> trailer() const;

private:
    std::uint32_t adler_ = 1;
};
