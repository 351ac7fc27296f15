// genome_file.h - the genome file: one genome per line.
//
// A line beginning with "@" is an encoded genome; any other line is a raw
// genome text, byte for byte. Reading stops at the first empty line (or the
// end of the file): nothing after it is ever read. Appending writes lines
// made by line_for_genome (genome_line.h).
//
// At most genome_file_read_limit bytes (input_limits.h) of a genome file are
// read; a line that runs past them is left out with everything after it.
// Lines are held in one text with a 4-byte start each, so even a file of
// empty-looking two-byte lines costs at most three times its size.
//
// Appending is all or nothing. The new line goes out in a single write(), so
// a full disk cannot leave half a line behind; should the system still take
// only part of it, the file is cut back to its old size. A last line that
// lacks its line feed gets one first, so the genome saved before is not
// glued to the new one.
#pragma once

#include "limits/input_limits.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The lines of a genome file up to its first empty one, line feeds dropped.
// `starts` may be reordered (shuffled) freely: line(k) follows it.
struct genome_lines {
    std::string text;                  // the lines, each ended by a line feed
    std::vector<std::uint32_t> starts;  // where each line begins in `text`

    std::size_t size() const { return starts.size(); }
    bool empty() const { return starts.empty(); }
    std::string_view line(std::size_t k) const;
};

// The lines of `content` (as told above; no size limit but 4 GiB).
genome_lines split_genome_lines(std::string content);
// The lines of the file at `path`; a file that cannot be read has none, and
// then `why` (when given) gets the system's reason, else it is cleared.
genome_lines read_genome_file(const std::string& path, std::error_code* why = nullptr);

// Appends `line` (no line feed in it) and a line feed; false when nothing was
// added, with the system's reason in `why` when given. When `line_number` is
// given, a line added gets its number there, counting from 1 (the whole file
// is read for it).
bool append_genome_line(const std::string& path, std::string_view line, std::error_code* why = nullptr,
                        std::size_t* line_number = nullptr);
