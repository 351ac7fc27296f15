/*
 * Writes a genome as one printable field and reads it back. listed_genome tries the codec first
 * and falls back to escaping when decoding does not return the same bytes. genome_of_listed
 * chooses its path by the first character alone, so an escaped field must not begin with a bare
 * "@".
 */
#include "tools/listed_genome.h"

#include "genome/codec.h"

#include <charconv>
#include <cstdio>

std::string listed_genome(std::string_view genome)
{
    std::string encoded = encode_genome(genome);
    if (decode_genome(encoded) == genome)
        return encoded;
    std::string escaped;
    for (std::size_t i = 0; i < genome.size(); ++i) {
        const auto byte = static_cast<unsigned char>(genome[i]);
        if (byte == '\\') {
            escaped += "\\\\";
        } else if (byte >= 0x20 && byte <= 0x7e && !(i == 0 && byte == '@')) {
            escaped += genome[i];
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            escaped += hex;
        }
    }
    return escaped;
}

std::optional<std::string> genome_of_listed(std::string_view field)
{
    if (!field.empty() && field.front() == '@')
        return decode_genome(field);
    std::string genome;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            genome += field[i];
        } else if (field.substr(i + 1, 1) == "\\") {
            genome += '\\';
            ++i;
        } else {
            unsigned value = 0;
            const std::string_view hex = field.substr(i + 1, 3);
            // The length test comes first because it guards the indexing. from_chars stops at the
            // first non-hex digit, so "\x4G" ends early and is refused, while "\x40" gives 64,
            // "@".
            if (hex.size() != 3 || hex[0] != 'x' ||
                std::from_chars(hex.data() + 1, hex.data() + 3, value, 16).ptr != hex.data() + 3)
                return std::nullopt;
            genome += static_cast<char>(value);
            i += 3;
        }
    }
    return genome;
}
