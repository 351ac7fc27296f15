/*
 * Packs the genome texts into the bytes of one RIFF chunk and finds them again by walking a file's
 * chunk headers. The reader checks the RIFF header, passes over foreign chunks through block_walk
 * and returns at the first chunk of its own, so a second one is not looked at. Sizes are checked
 * before the bytes they describe are read.
 */
#include "export/readers/webp_genome.h"

#include "export/readers/block_walk.h"
#include "limits/input_limits.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

std::uint32_t little_endian_32(const unsigned char* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

}  // namespace

std::string webp_genome_chunk_bytes(const carried_genomes& genomes)
{
    return genomes.exact ? genomes.lines + '\0' + *genomes.exact : genomes.lines;
}

std::optional<carried_genomes> read_webp_genome_texts(std::FILE* file, std::string& why)
{
    unsigned char header[12];
    if (std::fread(header, 1, sizeof header, file) != sizeof header ||
        std::string_view(reinterpret_cast<const char*>(header), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(header) + 8, 4) != "WEBP") {
        why = "not a readable WebP (no RIFF WEBP header)";
        return std::nullopt;
    }
    carried_genomes carried;
    block_walk walk(file);
    unsigned char chunk[8];
    while (walk.next() && std::fread(chunk, 1, sizeof chunk, file) == sizeof chunk) {
        const std::string_view name(reinterpret_cast<const char*>(chunk), 4);
        const std::uint32_t length = little_endian_32(chunk + 4);
        if (name != webp_genome_chunk) {
            // A chunk of odd length is followed by a pad byte the length leaves out: for a length
            // of 5, 6 bytes are passed over. Without it the next header would be read one byte
            // early.
            if (!walk.pass_over(std::uint64_t{length} + (length & 1)))
                break;
            continue;
        }
        // The lines and their exact form, each up to the limit.
        if (length > 2 * picture_genome_text_limit + 1) {
            why = genome_text_refusal("a chunk is longer than") + " (" + std::to_string(length) + " bytes declared)";
            return std::nullopt;
        }
        // The lines are read first, up to the NUL after them.
        std::string text;
        // One byte more than the limit, so that lines of exactly the limit still show the NUL
        // after them.
        if (!read_declared(file, text, std::min<std::size_t>(length, picture_genome_text_limit + 1))) {
            why = "not a readable WebP (a chunk is cut short)";
            return std::nullopt;
        }
        const std::size_t end_of_lines = text.find('\0');
        // The exact form is what the declared length leaves after the NUL: with a length of 10 and
        // the NUL at index 4, it has 5 bytes. It is known here although part of it may still be
        // unread.
        const std::size_t exact_size = end_of_lines == std::string::npos ? 0 : length - end_of_lines - 1;
        if ((end_of_lines == std::string::npos && length > picture_genome_text_limit) ||
            exact_size > picture_genome_text_limit) {
            why = genome_text_refusal("a text in a chunk is longer than");
            return std::nullopt;
        }
        if (end_of_lines != std::string::npos) {
            if (!read_declared(file, text, std::uint64_t{length} - text.size())) {
                why = "not a readable WebP (a chunk is cut short)";
                return std::nullopt;
            }
            // The exact form is copied out before the resize cuts it off, leaving only the lines
            // in text.
            carried.exact = text.substr(end_of_lines + 1);
            text.resize(end_of_lines);
        }
        carried.lines = std::move(text);
        return carried;
    }
    // Giving up on too many chunks is a refusal, but a file that simply ends without the chunk
    // gives empty lines.
    if (walk.exhausted()) {
        why = block_walk::refusal("chunks");
        return std::nullopt;
    }
    return carried;
}
