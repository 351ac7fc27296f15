/*
 * Packs genome texts into the payload of one WebP chunk and finds that chunk again by walking the
 * file's RIFF chunks from the header on. The payload is the lines, followed by a NUL and the exact
 * form when there is one, and both directions depend on that layout.
 */
#include "export/webp_genome.h"

#include "limits/input_limits.h"

#include <cstdint>
#include <string_view>

namespace {

// Least significant byte first, as RIFF stores its sizes: 2C 01 00 00 is 300.
std::uint32_t little_endian_32(const unsigned char* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

}  // namespace

std::string webp_genome_chunk_bytes(const carried_genomes& genomes)
{
    // The reader splits at the first NUL, so the lines themselves must not contain one.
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
    unsigned char chunk[8];
    while (std::fread(chunk, 1, sizeof chunk, file) == sizeof chunk) {
        const std::string_view name(reinterpret_cast<const char*>(chunk), 4);
        const std::uint32_t length = little_endian_32(chunk + 4);
        if (name != webp_genome_chunk) {
            // RIFF pads a chunk of odd length with one byte that its length leaves out: a length
            // of 5 skips 6 bytes.
            if (std::fseek(file, static_cast<long>(length) + (length & 1), SEEK_CUR) != 0)
                break;
            continue;
        }
        // The lines and their exact form, each up to the limit.
        if (length > 2 * picture_genome_text_limit + 1) {
            why = "refused: a chunk is longer than the " + std::to_string(picture_genome_text_limit >> 20) +
                  " MiB a genome text may take (" + std::to_string(length) + " bytes declared)";
            return std::nullopt;
        }
        std::string text(length, '\0');
        if (std::fread(text.data(), 1, length, file) != length) {
            why = "not a readable WebP (a chunk is cut short)";
            return std::nullopt;
        }
        const std::size_t end_of_lines = text.find('\0');
        // Without a NUL, end_of_lines is npos, so the whole payload becomes the lines and no exact
        // form is set.
        carried.lines = text.substr(0, end_of_lines);
        if (end_of_lines != std::string::npos)
            carried.exact = text.substr(end_of_lines + 1);
        break;
    }
    // Also reached when the chunks run out without a genome chunk; the lines are then empty, which
    // is not an error.
    return carried;
}
