// genome_file.h - the genome file: one genome per line.
//
// A line beginning with "@" is an encoded genome; any other line is a raw
// genome text, byte for byte. Reading stops at the first empty line (or the
// end of the file): nothing after it is ever read. Appending writes encoded
// genomes only.
//
// Appending is all or nothing. The new line goes out in a single write(), so
// a full disk cannot leave half a line behind; should the system still take
// only part of it, the file is cut back to its old size. A last line that
// lacks its line feed gets one first, so the genome saved before is not
// glued to the new one.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

// The lines of `in` up to the first empty one, without their line feeds.
std::vector<std::string> read_genome_lines(std::istream& in);
// The same for the file at `path`; a file that cannot be read has no lines.
std::vector<std::string> read_genome_file(const std::string& path);

// Appends the encoded `genome` as one line; false when nothing was added.
bool append_genome(const std::string& path, std::string_view genome);
