// picture_genomes.h - the genomes a picture file carries, read back.
//
// Every PNG, SVG, PDF, WebP, GIF, WebM and MP4 Florama writes carries the genomes it shows
// (carried_genomes.h): a picture its one genome, a contact sheet one per
// cell, in order. These functions find them again, byte for byte, reading
// only as much of the file as the format needs, within
// picture_genome_text_limit (input_limits.h) for each text: a hostile file
// is refused with a reason, never read whole.
//
// A picture file is told by its first bytes, not its name: the signatures
// of file_formats.h (the PNG signature, "%PDF-", "<?xml" / "<svg" (SVG),
// "RIFF" with "WEBP", "GIF87a" / "GIF89a", a WebM's EBML header, an MP4's
// "ftyp" box). Any other file is a genome file (genome_file.h).
// Only a regular file is a picture file: a path is opened without waiting
// and looked at before anything is read, so a FIFO, a terminal or a device
// (/dev/stdin among them) is never read here nor waited on.
//
// No toolkit: the gallery and florama-tool use the same calls.
//
// Usage (florama pic.png, --browse sheet.png, a dropped or pasted file):
//     std::string why;
//     genome_lines lines = read_genomes_from_any_file(path, &why);
//     if (!why.empty()) ... tell "path: why"
#pragma once

#include "export/formats/file_formats.h"
#include "genome/genome_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using picture_file_kind = file_format;  // a row that carries genomes

// The kind of picture file whose first bytes are `head` (format_head_size
// are enough);
// nothing for anything else.
std::optional<picture_file_kind> picture_file_kind_of(std::string_view head);
// The kind of picture file at `path`; nothing when it is not one or cannot
// be read.
std::optional<picture_file_kind> picture_file_kind_at(const std::string& path);

// The genomes carried by the picture file at `path`, exact and in order
// (at least one); nothing when it is not a picture file, cannot be read or
// holds none, with a reason in `why` ("holds no Florama genome", "refused:
// a chunk is longer than ...", "is not a regular file", the system's message).
std::optional<std::vector<std::string>> genomes_in_picture_file(const std::string& path, std::string* why = nullptr);
// The one genome of a picture file; a sheet of several is refused (why says
// how many it holds).
std::optional<std::string> genome_in_picture_file(const std::string& path, std::string* why = nullptr);

// The line a genome takes in a genome_lines list (genome_file.h): the
// genome itself when decode_genome gives it back unchanged (it does not
// begin with "@" and holds no line feed), else the line S saves.
std::string genome_lines_line(std::string_view genome);
// The genomes of `path` as a genome file gives them: a picture file's
// genomes one a line (genome_lines_line), any other file read by
// read_genome_file. `why` is cleared, or tells why nothing was read.
genome_lines read_genomes_from_any_file(const std::string& path, std::string* why = nullptr);
