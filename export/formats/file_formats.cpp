/*
 * Keeps the table of file formats and answers lookups in it by format, by file name and by first
 * bytes. Each lookup scans the rows from the top and the first match wins, so row order matters to
 * the results as well as to the lists shown to people. The table is constant and shared by all
 * callers, who get views or references into it rather than copies.
 */
#include "export/formats/file_formats.h"

#include "export/readers/gif_genome.h"
#include "export/readers/pdf_genome.h"
#include "export/readers/png_genome.h"
#include "export/readers/svg_genome.h"
#include "export/readers/video_genome.h"
#include "export/readers/webp_genome.h"

#include <algorithm>
#include <cctype>

namespace {

using enum file_format;
using enum format_shape;

// Builds a signature of one or two parts. With "RIFF" at 0 and "WEBP" at 8, bytes 4 to 7 are not
// compared, since a RIFF file holds its size there.
constexpr file_signature bytes_at(std::size_t offset, std::string_view bytes, std::size_t then_offset = 0,
                                  std::string_view then = {})
{
    return {{offset, bytes}, {then_offset, then}};
}
constexpr file_signature none = {};

constexpr file_format_row rows[] = {
    {png, ".png", "PNG", "image/png", {bytes_at(0, "\x89PNG\r\n\x1A\n"), none}, raster, format_writer::picture,
     read_png_genome_texts},
    {svg, ".svg", "SVG", "image/svg+xml", {bytes_at(0, "<?xml"), bytes_at(0, "<svg")}, vector,
     format_writer::picture, read_svg_genome_texts},
    {pdf, ".pdf", "PDF", "application/pdf", {bytes_at(0, "%PDF-"), none}, vector, format_writer::picture,
     read_pdf_genome_texts},
    {webp, ".webp", "WebP", "image/webp", {bytes_at(0, "RIFF", 8, "WEBP"), none}, animation,
     format_writer::animation, read_webp_genome_texts},
    {gif, ".gif", "GIF", "image/gif", {bytes_at(0, "GIF87a"), bytes_at(0, "GIF89a")}, animation,
     format_writer::animation, read_gif_genome_texts},
    {webm, ".webm", "WebM", "video/webm", {bytes_at(0, "\x1A\x45\xDF\xA3"), none}, animation, format_writer::video,
     read_video_genome_texts},
    {mp4, ".mp4", "MP4", "video/mp4", {bytes_at(4, "ftyp"), none}, animation, format_writer::video,
     read_video_genome_texts},
    {ppm, ".ppm", "PPM", "image/x-portable-pixmap", {none, none}, raster, format_writer::ppm, nullptr},
};

// An empty part matches any head. The length is checked before substr, which throws when the
// offset lies past the end; a head too short for the part simply does not match.
bool part_matches(std::string_view head, const signature_part& part)
{
    return part.bytes.empty() ||
           (head.size() >= part.offset + part.bytes.size() && head.substr(part.offset, part.bytes.size()) == part.bytes);
}

// Only the name's letters are lowered, so an extension in the table must be lower case to match at
// all. The length check keeps the iterator from going before the start of the name.
bool ends_with_extension(std::string_view name, std::string_view extension)
{
    return name.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(), name.end() - static_cast<std::ptrdiff_t>(extension.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

std::span<const file_format_row> file_format_rows() { return rows; }

// The search result is dereferenced without a check for the end, so every file_format value needs
// a row in the table.
const file_format_row& row_of(file_format format)
{
    return *std::find_if(std::begin(rows), std::end(rows),
                         [format](const file_format_row& row) { return row.format == format; });
}

std::optional<file_format> format_of_name(std::string_view name)
{
    for (const file_format_row& row : rows)
        if (ends_with_extension(name, row.extension))
            return row.format;
    return std::nullopt;
}

std::optional<file_format> format_of_head(std::string_view head)
{
    for (const file_format_row& row : rows) {
        if (!row.reader)
            continue;
        // An unused signature has an empty first part, which would match every file; it is passed
        // over here. An empty second part is fine and adds no condition.
        for (const file_signature& signature : row.signatures)
            if (!signature.first.bytes.empty() && part_matches(head, signature.first) &&
                part_matches(head, signature.second))
                return row.format;
    }
    return std::nullopt;
}

std::string genome_carrying_names()
{
    return listed_formats([](const file_format_row& row) { return row.reader != nullptr; }, &file_format_row::name);
}
