/*
 * Turns genome texts into XML elements and takes them back out of an SVG. On the way out, bytes
 * pass through escaped, which also widens them from ISO 8859-1 to UTF-8; on the way in,
 * element_text pulls in as much of the file as it needs and hands the content to unescaped for the
 * reverse. The reader shares one offset between its two searches: element_text moves it past the
 * element it found, so the exact form is looked for only once the lines have been found, directly
 * behind them.
 */
#include "export/svg_genome.h"

#include "export/file_prefix.h"
#include "limits/input_limits.h"

#include <cstdlib>

namespace {

constexpr std::string_view lines_start = "<metadata id=\"florama-genome\">";
constexpr std::string_view exact_start = "<metadata id=\"florama-genome-base64\">";
constexpr std::string_view element_end = "</metadata>";
// How far into the file the first element is looked for.
constexpr std::size_t svg_search_bound = std::size_t{1} << 20;
// An escaped character takes at most 8 bytes ("&#xFFFD;").
constexpr std::size_t escaped_text_bound = 8 * picture_genome_text_limit;

std::string escaped(std::string_view bytes)
{
    std::string text;
    for (const char byte : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and count as a control
        // character below, so the ranges are tested on the unsigned value.
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '&')
            text += "&amp;";
        else if (byte == '<')
            text += "&lt;";
        else if (byte == '>')
            text += "&gt;";
        else if (byte != '\n' && (code < 0x20 || (code >= 0x7F && code < 0xA0)))
            text += "&#xFFFD;";
        else
            text += latin1_to_utf8(std::string_view(&byte, 1));
    }
    return text;
}

void append_utf8(std::string& text, unsigned long code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        // Top bits first, then the low six: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // Above U+07FF nothing is ISO 8859-1: kept only to be refused later.
        text += static_cast<char>(0xEF);
        text += static_cast<char>(0xBF);
        text += static_cast<char>(0xBD);
    }
}

// The text of an element's content: entities and character references
// replaced, then taken back to bytes (as UTF-8 when that fails).
std::string unescaped(std::string_view text)
{
    std::string utf8;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        // Plain characters come through here too, since their end is npos. An "&" with no ";"
        // within 10 characters is kept as ordinary text; the longest reference escaped writes,
        // "&#xFFFD;", has its ";" 7 further on.
        if (end == std::string_view::npos || end - i > 10) {
            utf8 += text[i];
            continue;
        }
        const std::string name(text.substr(i + 1, end - i - 1));
        if (name == "amp")
            utf8 += '&';
        else if (name == "lt")
            utf8 += '<';
        else if (name == "gt")
            utf8 += '>';
        else if (name == "quot")
            utf8 += '"';
        else if (name == "apos")
            utf8 += '\'';
        else if (name.size() > 1 && name[0] == '#')
            append_utf8(utf8, name[1] == 'x' ? std::strtoul(name.c_str() + 2, nullptr, 16)
                                             : std::strtoul(name.c_str() + 1, nullptr, 10));
        else
            utf8 += text.substr(i, end - i + 1);
        // Stops on the ";", which the loop's own increment then steps over.
        i = end;
    }
    std::optional<std::string> bytes = utf8_to_latin1(utf8);
    return bytes ? std::move(*bytes) : utf8;
}

// Absent is an ordinary outcome, as for an SVG without genomes; unreadable means that reading the
// file failed.
enum class search { found, absent, unreadable };

// The content of the element that begins with `start` at `from` in `svg`
// (or, when `anywhere`, at its first occurrence from `from` on), read
// further as needed; `from` moves past it.
search element_text(file_prefix& svg, std::string_view start, std::size_t& from, bool anywhere, std::string& text)
{
    // Each round searches the bytes held so far and, if that settles nothing, reads more and
    // searches again. Without `anywhere`, `from` must not lie past the bytes held, because compare
    // throws for a position beyond the end.
    for (;;) {
        const std::string& bytes = svg.bytes();
        const std::size_t at = anywhere ? bytes.find(start, from) : from;
        if (at != std::string::npos && bytes.compare(at, start.size(), start) == 0) {
            const std::size_t end = bytes.find(element_end, at + start.size());
            if (end != std::string::npos) {
                text = unescaped(std::string_view(bytes).substr(at + start.size(), end - at - start.size()));
                from = end + element_end.size();
                return search::found;
            }
        } else if (!anywhere && bytes.size() >= from + start.size()) {
            // Decided only when enough bytes are held to compare the whole start tag; a shorter
            // tail could still grow into it.
            return search::absent;
        } else if (anywhere && bytes.size() >= svg_search_bound) {
            // This bound limits the search for the start tag only. Once that is found, the element
            // may run on past the bound while its end tag is awaited.
            return search::absent;
        }
        // An element whose end tag does not turn up before the bytes run out also leaves here, and
        // counts as absent.
        if (!svg.read_more())
            return svg.failed() ? search::unreadable : search::absent;
    }
}

}  // namespace

std::string svg_genome_metadata(const carried_genomes& genomes)
{
    std::string elements = "\n" + std::string(lines_start) + escaped(genomes.lines) + std::string(element_end);
    if (genomes.exact)
        elements += "\n" + std::string(exact_start) + *genomes.exact + std::string(element_end);
    return elements;
}

std::size_t svg_start_tag_end(std::string_view head)
{
    const std::size_t tag = head.find("<svg");
    // A missing "<svg" is passed on as npos, and npos is not incremented, since adding 1 would
    // wrap it to 0. For `<svg a="1">` the ">" is at 10 and the result is 11.
    const std::size_t end = tag == std::string_view::npos ? tag : head.find('>', tag);
    return end == std::string_view::npos ? end : end + 1;
}

std::optional<carried_genomes> read_svg_genome_texts(std::FILE* file, std::string& why)
{
    // The bound is the search window plus two texts at their largest escaped size, one for each
    // element.
    file_prefix svg(file, 0, svg_search_bound + 2 * escaped_text_bound);
    carried_genomes carried;
    std::size_t from = 0;
    search found = element_text(svg, lines_start, from, true, carried.lines);
    if (found == search::found) {
        // Only blanks between the two elements.
        while (svg.bytes().size() <= from + 1 && svg.read_more()) {
        }
        while (from < svg.bytes().size() && (svg.bytes()[from] == '\n' || svg.bytes()[from] == ' '))
            ++from;
        std::string exact;
        if (element_text(svg, exact_start, from, false, exact) == search::found)
            carried.exact = std::move(exact);
    }
    // The second search is only compared with found, so a read error during it shows up in
    // failed() alone. Such an error refuses the lines as well, while a merely absent exact form
    // does not.
    if (found == search::unreadable || svg.failed()) {
        why = "cannot be read";
        return std::nullopt;
    }
    return carried;
}
