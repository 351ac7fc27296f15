// genome_file_fuzz.cpp - any genome file, loaded and appended to.
//
// The input is the whole file. Loading must give lines that are exactly the
// file's text up to its first empty line, cut at the line feeds; the first
// few are decoded and expanded as the loader does for its cells. Then the
// file's first genome is appended to a copy of the file on disk, which must
// keep every byte that was there, add the genome's one line (after a line
// feed of its own when the last line lacked one) and nothing else; when no
// empty line hides it, reading the file back must find that genome last,
// whole unless its line said what it lost.
#include "fuzz/fuzz_target.h"
#include "genome/codec.h"
#include "genome/genome_file.h"
#include "genome/genome_line.h"
#include "lsystem/genome_record.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Expanding is the expand target's business; a few lines show that what the
// reader hands over can be expanded.
constexpr std::size_t lines_expanded = 3;

std::string joined_lines(const genome_lines& lines)
{
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k)
        text.append(lines.line(k)).push_back('\n');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& scratch = fuzz_scratch_path("genome_file_fuzz");
    const std::string content(reinterpret_cast<const char*>(data), size);
    const genome_lines lines = split_genome_lines(content);
    const std::string lines_text = joined_lines(lines);
    const bool whole_file_read = lines_text == content || lines_text == content + '\n';
    fuzz_require(whole_file_read || content.compare(0, lines_text.size() + 1, lines_text + '\n') == 0,
                 "the lines read are the file up to its first empty line");
    for (std::size_t i = 0; i < lines.size() && i < lines_expanded; ++i)
        [[maybe_unused]] const genome_record record(decode_genome(lines.line(i)));

    const std::string genome = lines.empty() ? std::string() : decode_genome(lines.line(0));
    std::ofstream(scratch, std::ios::binary | std::ios::trunc) << content;
    const genome_line line = line_for_genome(genome);
    fuzz_require(line.text.find_first_of(std::string("\n\r\0", 3)) == std::string::npos && !line.text.empty(),
                 "a genome's line is one non-empty line");
    fuzz_require(append_genome_line(scratch, line.text), "a genome can be appended to a writable file");
    std::ifstream saved_in(scratch, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(saved_in)), std::istreambuf_iterator<char>());
    const bool needs_line_feed = !content.empty() && content.back() != '\n';
    fuzz_require(saved == content + (needs_line_feed ? "\n" : "") + line.text + '\n',
                 "appending keeps the file and adds the genome's line");
    if (whole_file_read) {
        const genome_lines read_back = read_genome_file(scratch);
        fuzz_require(!read_back.empty() &&
                         decode_genome(read_back.line(read_back.size() - 1)) ==
                             (line.loss.empty() ? genome : decode_genome(line.text)),
                     "the appended genome reads back last, whole unless its line said otherwise");
    }
    return 0;
}
