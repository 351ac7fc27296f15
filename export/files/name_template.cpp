/*
 * Parses a file name template once into pieces, then fills those pieces for each genome and frame.
 * Parsing gathers plain bytes into a literal, closes that literal when a field begins, and records
 * whether the fields tell genomes apart or number frames. Filling walks the pieces in order and
 * changes nothing in the template, so one parsed template serves many names. When frames are
 * numbered but no frame is given, the result must itself be parseable again, which is why a field
 * keeps its original spelling.
 */
#include "export/files/name_template.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int widest_padding = 9;
constexpr std::size_t short_hash_digits = 12;

// Pads on the left and never cuts: 7 at width 4 gives "0007", while 12345 at width 4 stays
// "12345". Width 0 leaves the number as it is.
std::string padded(std::uint64_t number, int width)
{
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

}  // namespace

std::string genome_short_hash(std::string_view genome)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which would
    // change the hash between machines.
    for (const char byte : genome)
        hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3u;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    // The 16 digits are zero-padded, so these are always the top 48 bits of the hash, leading
    // zeros included.
    return std::string(digits, short_hash_digits);
}

std::optional<name_template> name_template::parse(std::string_view text, std::string* why)
{
    name_template parsed;
    std::string literal;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            literal += text[i];
            continue;
        }
        const std::size_t start = i++;
        if (i < text.size() && text[i] == '%') {
            literal += '%';
            continue;
        }
        int width = 0;
        // A width needs both the zero and a digit from 1 to 9. For "%04n", i moves from the '0' to
        // the 'n'; "%4n" is left at the '4', which names no field and is refused.
        if (i + 1 < text.size() && text[i] == '0' && text[i + 1] >= '1' && text[i + 1] <= '9') {
            width = text[i + 1] - '0';
            i += 2;
        }
        const char letter = i < text.size() ? text[i] : '\0';
        // Here the text kind stands for "no field". A hash with a width, such as "%04h", ends up
        // there too.
        const field_kind kind = letter == 'n' ? field_kind::line
                                : letter == 'f' ? field_kind::frame
                                : letter == 'h' && width == 0 ? field_kind::hash
                                                              : field_kind::text;
        if (kind == field_kind::text) {
            // What is quoted: the "%", its digits and the character after them ("%4n", "%d", "%.").
            std::size_t end = start + 1;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            if (why)
                *why = "\"" + std::string(text.substr(start, std::min(end + 1, text.size()) - start)) +
                       "\" is not a field: a name template takes %n or %04n (the line number; %0Wn pads it with "
                       "zeros to W digits, 1 to " + std::to_string(widest_padding) +
                       "), %h (a hash of the genome), %f or %04f (the frame) and %% (a percent sign)";
            return std::nullopt;
        }
        if (!literal.empty())
            parsed.pieces_.push_back({field_kind::text, std::move(literal)});
        // A moved-from string has no guaranteed content, so it is emptied before the next literal
        // starts.
        literal.clear();
        parsed.pieces_.push_back({kind, std::string(text.substr(start, i + 1 - start)), width});
        parsed.names_each_genome_ |= kind != field_kind::frame;
        parsed.numbers_frames_ |= kind == field_kind::frame;
    }
    if (!literal.empty())
        parsed.pieces_.push_back({field_kind::text, std::move(literal)});
    return parsed;
}

std::string name_template::fill(std::size_t line, std::string_view genome, std::optional<int> frame) const
{
    const bool template_again = numbers_frames_ && !frame;
    std::string name;
    for (const piece& part : pieces_) {
        switch (part.kind) {
        case field_kind::text:
            for (const char c : part.text)
                name += template_again && c == '%' ? std::string("%%") : std::string(1, c);
            break;
        case field_kind::line:
            name += padded(line, part.width);
            break;
        case field_kind::hash:
            name += genome_short_hash(genome);
            break;
        case field_kind::frame:
            name += frame ? padded(static_cast<std::uint64_t>(*frame), part.width) : part.text;
            break;
        }
    }
    return name;
}
