// file_formats.h - every file format Florama writes or reads, one row each.
//
// A row tells a format's extension (lower case; names match in any case),
// its name for messages, its MIME type, the first bytes that tell it
// (signatures: each is one or two byte strings at fixed offsets, all of
// which must match), whether it is a raster, vector or animation, whether
// its files carry their genomes (carried_genomes.h), which writer makes it
// and which function reads the genomes back. Every parser of a file name,
// every prompt and help text that lists formats, and every reader that tells
// a picture file from a genome file asks this table, so a new format is one
// new row (and its writer and reader).
//
// A file is a picture file when its first bytes match a row that carries
// genomes; any other file is a genome file (genome_file.h). PPM is written
// (florama-tool render, the gallery's I) but carries no genome and is never
// told by its bytes.
//
// Video (WebM, MP4) is written and read through FFmpeg's libraries when the
// build has them (FLORAMA_VIDEO, video_file.h); without them the rows stay,
// so such a file is told as a video that this build cannot read or write.
//
// No toolkit.
#pragma once

#include "export/carried/carried_genomes.h"

#include <cstddef>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class file_format { png, svg, pdf, webp, gif, webm, mp4, ppm };
enum class format_shape { raster, vector, animation };
// Which writer makes the format: a still picture (picture_file.h), the raw
// PPM (ppm.h), a growth animation (animation_file.h) or a video
// (video_file.h, also reached through animation_file.h).
enum class format_writer { picture, ppm, animation, video };

struct signature_part {
    std::size_t offset = 0;
    std::string_view bytes;  // empty: no part
};
struct file_signature {
    signature_part first;
    signature_part second;
};

// The genome texts of the file open in `file` (read from its start), or
// nothing with the reason in `why` (see png_genome.h and its neighbours).
using genome_text_reader = std::optional<carried_genomes> (*)(std::FILE* file, std::string& why);

struct file_format_row {
    file_format format;
    std::string_view extension;  // ".png"
    std::string_view name;       // "PNG"
    std::string_view mime_type;
    file_signature signatures[2];  // unused ones are empty
    format_shape shape;
    format_writer writer;
    genome_text_reader reader;  // nullptr: the format carries no genome
};

// Every row, in the order help texts list them.
std::span<const file_format_row> file_format_rows();
// The row of `format`.
const file_format_row& row_of(file_format format);

// The row whose extension ends `name` (in any case); nothing for any other.
std::optional<file_format> format_of_name(std::string_view name);
// The format whose signature starts `head` (16 bytes are enough), among
// those that carry genomes; nothing for any other bytes.
std::optional<file_format> format_of_head(std::string_view head);
// Bytes enough for format_of_head.
inline constexpr std::size_t format_head_size = 16;

// A field of the rows `take` accepts, as a person reads a list: the
// extensions ".png, .svg or .pdf", or with &file_format_row::name the names
// "PNG, SVG or PDF".
template <class Take>
std::string listed_formats(Take&& take, std::string_view file_format_row::*field = &file_format_row::extension)
{
    std::string listed;
    std::string_view last;
    for (const file_format_row& row : file_format_rows()) {
        if (!take(row))
            continue;
        if (!last.empty())
            listed += (listed.empty() ? "" : ", ") + std::string(last);
        last = row.*field;
    }
    return listed.empty() ? std::string(last) : listed + " or " + std::string(last);
}
// The names of the formats that carry genomes: "PNG, SVG, PDF, WebP, GIF,
// WebM or MP4".
std::string genome_carrying_names();

// Whether this build writes and reads video (FLORAMA_VIDEO).
bool video_built();
