/*
 * Converts genomes to and from their encoded form through two byte tables built at compile time,
 * in which index k pairs a symbol with its text character. A leading "@" decides whether a text is
 * translated or passed through; "*%0" becomes "@ABU" and decodes back.
 */
#include "genome/codec.h"

#include "genome/alphabet.h"

#include <array>
#include <cstdio>

namespace {

constexpr char no_mapping = 0;

// Byte -> text character of the symbol at its first position, or no_mapping.
constexpr std::array<char, 256> make_encode_table()
{
    std::array<char, 256> table{};
    // Stops at the distinct symbols, because the repeats after them have no counterpart in
    // text_alphabet.
    for (int k = distinct_symbol_count - 1; k >= 0; --k)
        table[static_cast<unsigned char>(symbol_alphabet[k])] = text_alphabet[k];
    return table;
}

// Text character -> symbol, or no_mapping. No symbol is the NUL byte, so
// no_mapping cannot collide with a real mapping.
constexpr std::array<char, 256> make_decode_table()
{
    std::array<char, 256> table{};
    for (int k = 0; k < distinct_symbol_count; ++k)
        table[static_cast<unsigned char>(text_alphabet[k])] = symbol_alphabet[k];
    return table;
}

constexpr auto encode_table = make_encode_table();
constexpr auto decode_table = make_decode_table();

std::string translate(std::string_view text, const std::array<char, 256>& table, std::string out)
{
    // Unsigned, so bytes from 0x80 up index the table's upper half instead of going negative.
    for (unsigned char byte : text)
        if (char mapped = table[byte]; mapped != no_mapping)
            out.push_back(mapped);
    return out;
}

}  // namespace

std::string encode_genome(std::string_view genome)
{
    if (!genome.empty() && genome.front() == '@')
        return std::string(genome);
    std::string out;
    out.reserve(genome.size() + 1);
    out.push_back('@');
    return translate(genome, encode_table, std::move(out));
}

std::string decode_genome(std::string_view text)
{
    if (text.empty() || text.front() != '@')
        return std::string(text);
    // The test above ensures at least the "@", so size() - 1 cannot wrap around.
    std::string out;
    out.reserve(text.size() - 1);
    return translate(text.substr(1), decode_table, std::move(out));
}

std::string bytes_encoding_drops(std::string_view genome)
{
    constexpr int shown = 16;
    std::array<bool, 256> seen{};
    std::string list;
    int count = 0;
    for (unsigned char byte : genome) {
        if (encode_table[byte] != no_mapping || seen[byte])
            continue;
        seen[byte] = true;
        // The seventeenth distinct dropped byte adds only the dots and ends the scan.
        if (++count > shown) {
            list += " ...";
            break;
        }
        // The longest entry, such as " \xff", takes five characters and the NUL.
        char text[8];
        if (byte > ' ' && byte < 0x7f)
            std::snprintf(text, sizeof text, " %c", byte);
        else
            std::snprintf(text, sizeof text, " \\x%02x", byte);
        list += text;
    }
    return list;
}
