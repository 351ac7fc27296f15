/*
 * Packs genomes into the readable and the exact text and unpacks them again, with the conversions
 * between bytes and UTF-8 for formats whose text is Unicode. Packing decodes lines straight back
 * to learn whether the exact text is needed; unpacking prefers the exact text and falls back to
 * the lines. Both texts pair with the genomes by position, so order and count must match.
 */
#include "export/carried/carried_genomes.h"

#include "export/carried/base64.h"
#include "genome/codec.h"
#include "genome/genome_line.h"
#include "limits/input_limits.h"

#include <algorithm>

namespace {

bool is_control(unsigned char byte) { return byte < 0x20 || (byte >= 0x7F && byte < 0xA0); }

// `text` cut at every line feed (n line feeds give n + 1 pieces).
std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        // For the last piece `end` is npos, and substr cuts the oversized length down to what is
        // left. The pieces are views into `text`, which must outlive them.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

}  // namespace

carried_genomes carry_genomes(const std::vector<std::string>& genomes)
{
    carried_genomes carried;
    bool lossy = false;
    for (const std::string& genome : genomes) {
        const std::string line = line_for_genome(genome).text;
        lossy = lossy || decode_genome(line) != genome ||
                std::any_of(line.begin(), line.end(), [](char byte) { return is_control(static_cast<unsigned char>(byte)); });
        if (!carried.lines.empty())
            carried.lines += '\n';
        carried.lines += line;
    }
    if (lossy) {
        // One lossy genome puts all of them in base64, an empty genome as an empty piece, so the
        // count still equals that of the lines.
        carried.exact.emplace();
        for (std::size_t i = 0; i < genomes.size(); ++i)
            *carried.exact += (i ? "\n" : "") + base64_encode(genomes[i]);
    }
    return carried;
}

std::optional<std::vector<std::string>> genomes_carried(const carried_genomes& carried)
{
    if (carried.lines.empty())
        return std::nullopt;
    const std::vector<std::string_view> lines = split_lines(carried.lines);
    std::vector<std::string> genomes;
    if (carried.exact) {
        for (std::string_view piece : split_lines(*carried.exact)) {
            std::optional<std::string> genome = base64_decode(piece);
            if (!genome)
                break;
            genomes.push_back(std::move(*genome));
        }
        if (genomes.size() == lines.size())
            return genomes;
        // Drops what the exact text gave, or the genomes decoded from the lines would be appended
        // to it.
        genomes.clear();
    }
    for (std::string_view line : lines)
        genomes.push_back(decode_genome(line));
    return genomes;
}

const char* florama_software() { return "Florama " FLORAMA_VERSION; }

std::string genome_text_refusal(std::string_view what)
{
    return "refused: " + std::string(what) + " the " + std::to_string(picture_genome_text_limit >> 20) +
           " MiB a genome text may take";
}

std::string latin1_to_utf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            text += byte;
        } else {
            // The top two bits go into the lead byte and the low six into the next: 0xE9 becomes
            // C3 A9.
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

std::optional<std::string> utf8_to_latin1(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
            continue;
        }
        // Only U+0080 .. U+00FF: C2 or C3 and one continuation byte.
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 == text.size() ||
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) != 0x80)
            return std::nullopt;
        // C3 A9 gives 0xC0 | 0x29 = 0xE9; the ++i takes the continuation byte, so the loop goes on
        // at the next character.
        bytes += static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
    }
    return bytes;
}
