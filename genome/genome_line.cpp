/*
 * Tries the forms a genome can take in order and returns the first that fits: encoded, raw, then
 * one with a loss. The text from the raw check both rules out the raw form and becomes part of the
 * loss message.
 */
#include "genome/genome_line.h"

#include "genome/alphabet.h"
#include "genome/codec.h"

namespace {

bool is_symbol(unsigned char byte) { return symbol_alphabet.find(static_cast<char>(byte)) != std::string_view::npos; }

// Needs a non-empty genome, as front() is read unchecked. "@" is tested before the loop, so "@A\n"
// gives the "@" reason, matching the branch its caller then takes.
const char* why_not_raw(std::string_view genome)
{
    if (genome.front() == '@')
        return "it begins with \"@\"";
    for (char byte : genome) {
        if (byte == '\n')
            return "it holds a line feed";
        if (byte == '\r')
            return "it holds a carriage return";
        if (byte == '\0')
            return "it holds a NUL byte";
    }
    return nullptr;
}

}  // namespace

genome_line line_for_genome(std::string_view genome)
{
    bool all_symbols = true;
    for (unsigned char byte : genome)
        all_symbols = all_symbols && is_symbol(byte);
    // Also true for an empty genome, whose loop never runs, so front() below has a byte to read.
    if (all_symbols)
        return {encode_genome(genome), {}};
    const char* reason = why_not_raw(genome);
    if (!reason)
        return {std::string(genome), {}};
    if (genome.front() == '@') {
        // Taken as encoded already; the bytes that would break the line
        // mean nothing to the decoder, so leaving them out changes nothing.
        std::string text;
        for (char byte : genome)
            if (byte != '\n' && byte != '\r' && byte != '\0')
                text.push_back(byte);
        return {std::move(text), std::string("as it is, since ") + reason +
                                     ": it reads back as the encoded genome it looks like"};
    }
    return {encode_genome(genome),
            std::string("encoded, since ") + reason + "; these bytes were left out:" + bytes_encoding_drops(genome)};
}
