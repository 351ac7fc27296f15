/*
 * Stores the genome texts in a PDF's document information through Cairo, and finds them again with
 * a small parser of its own. The Subject marks the file and holds the exact text if there is one;
 * the Keywords hold the lines. Reading goes from the end of the file backwards: startxref leads to
 * the cross-reference table, the trailer names the Info object, and the table gives its offset.
 * The object is then parsed from a growing prefix, starting over with more bytes as long as it is
 * cut short.
 */
#include "export/pdf_genome.h"

#include "export/file_prefix.h"
#include "limits/input_limits.h"

#include <cairo-pdf.h>

#include <cctype>
#include <map>
#include <string_view>

namespace {

// Also the beginning of exact_subject, so one prefix test recognises both forms of the Subject.
constexpr std::string_view subject = "Florama genome";
constexpr std::string_view exact_subject = "Florama genome (base64)\n";
// The trailer and "startxref" are in the last bytes Cairo writes.
constexpr std::size_t tail_bytes = 1024;
// Two texts, each up to 4 hex digits a byte, and the other entries.
constexpr std::size_t info_object_bound = 8 * picture_genome_text_limit + (std::size_t{1} << 16);

// The six white-space characters of PDF syntax, NUL among them.
bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool is_delimiter(char c) { return is_space(c) || std::string_view("()<>[]{}/%").find(c) != std::string_view::npos; }

void skip_spaces(std::string_view text, std::size_t& at)
{
    while (at < text.size() && is_space(text[at]))
        ++at;
}

// The unsigned number at `at` (after blanks); nothing when there is none.
std::optional<long long> number_at(std::string_view text, std::size_t& at)
{
    skip_spaces(text, at);
    long long value = 0;
    const std::size_t first = at;
    // Eighteen digits keep the value within a long long; further digits are left unread at `at`.
    // There is no sign, so callers need not check for negative numbers.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - first < 18)
        value = value * 10 + (text[at++] - '0');
    return at > first ? std::optional<long long>(value) : std::nullopt;
}

// `incomplete` means the text ended too soon and more bytes may help; `bad` means they would not,
// so the reader stops at once.
enum class parse { done, incomplete, bad };

// A literal string "(...)" from just past its "(": balanced parentheses,
// backslash escapes.
parse literal_string(std::string_view text, std::size_t& at, std::string& value)
{
    // Counts the "(" already passed. From "a(b)c)" the value is "a(b)c": the inner pair is kept,
    // and the last ")" brings the depth to 0.
    int depth = 1;
    while (at < text.size()) {
        char c = text[at++];
        if (c == '\\') {
            if (at >= text.size())
                return parse::incomplete;
            c = text[at++];
            // Up to three octal digits: \351 is (3 * 8 + 5) * 8 + 1 = 233, byte 0xE9. Digits cut
            // off by the end of the text do no harm, since the result is then incomplete and
            // parsing starts over.
            if (c >= '0' && c <= '7') {
                int code = c - '0';
                for (int k = 0; k < 2 && at < text.size() && text[at] >= '0' && text[at] <= '7'; ++k)
                    code = code * 8 + (text[at++] - '0');
                value += static_cast<char>(code);
                continue;
            }
            static constexpr std::string_view from = "nrtbf", to = "\n\r\t\b\f";
            const std::size_t k = from.find(c);
            if (c == '\n' || c == '\r')
                continue;  // a line break escaped: no character
            // A character without a special meaning stands for itself, which covers escaped
            // parentheses and backslashes.
            value += k == std::string_view::npos ? c : to[k];
            continue;
        }
        if (c == '(')
            ++depth;
        if (c == ')' && --depth == 0)
            return parse::done;
        value += c;
    }
    return parse::incomplete;
}

// A hex string "<...>" from just past its "<".
parse hex_string(std::string_view text, std::size_t& at, std::string& value)
{
    // The first digit of a pair while it waits for the second; -1 when none waits.
    int high = -1;
    while (at < text.size()) {
        const char c = text[at++];
        if (c == '>') {
            // An odd last digit counts as if a 0 followed: <4A5> gives the bytes 4A 50.
            if (high >= 0)
                value += static_cast<char>(high << 4);
            return parse::done;
        }
        if (is_space(c))
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return parse::bad;
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
        if (high < 0) {
            high = digit;
        } else {
            value += static_cast<char>(high << 4 | digit);
            high = -1;
        }
    }
    return parse::incomplete;
}

// The string entries of the dictionary object at the start of `text`
// ("N G obj << ... >>"), by name; other values are skipped.
parse info_entries(std::string_view text, std::map<std::string, std::string>& entries)
{
    std::size_t at = 0;
    // A short text may simply end before both numbers; from 64 bytes on, their absence means this
    // is no object.
    if (!number_at(text, at) || !number_at(text, at))
        return text.size() < 64 ? parse::incomplete : parse::bad;
    skip_spaces(text, at);
    if (text.substr(at, 3) != "obj")
        return text.size() < at + 3 ? parse::incomplete : parse::bad;
    at += 3;
    skip_spaces(text, at);
    if (text.substr(at, 2) != "<<")
        return text.size() < at + 2 ? parse::incomplete : parse::bad;
    at += 2;
    for (;;) {
        skip_spaces(text, at);
        // Two characters are needed to tell ">>" from anything else, so a lone ">" at the end asks
        // for more bytes.
        if (at + 2 > text.size())
            return parse::incomplete;
        if (text.substr(at, 2) == ">>")
            return parse::done;
        if (text[at] != '/')
            return parse::bad;
        const std::size_t name_start = ++at;
        while (at < text.size() && !is_delimiter(text[at]))
            ++at;
        const std::string name(text.substr(name_start, at - name_start));
        skip_spaces(text, at);
        // A name that runs to the end of the text may be cut, so it is not used until something
        // follows it.
        if (at >= text.size())
            return parse::incomplete;
        std::string value;
        parse result = parse::done;
        if (text[at] == '(') {
            result = literal_string(text, ++at, value);
        } else if (text[at] == '<' && text.substr(at, 2) != "<<") {
            result = hex_string(text, ++at, value);
        } else if (text[at] == '/' || text[at] == '<' || text[at] == '[') {
            return parse::bad;  // names, dictionaries and arrays: not in an Info Cairo writes
        } else {
            // Numbers, booleans and references ("1 0 R"): up to the next name or the end.
            while (at < text.size() && text[at] != '/' && text[at] != '>')
                ++at;
            // Running out of text here is caught at the top of the loop, which then returns
            // incomplete.
            continue;
        }
        if (result != parse::done)
            return result;
        // When a name appears twice, the later string replaces the earlier one.
        entries[name] = std::move(value);
    }
}

// A PDF text string as ISO 8859-1 bytes: UTF-16BE after a byte order mark
// (nothing for a character above U+00FF), else the bytes as they are.
std::optional<std::string> text_bytes(std::string_view value)
{
    if (value.size() < 2 || value.substr(0, 2) != "\xFE\xFF")
        return std::string(value);
    std::string bytes;
    for (std::size_t i = 2; i + 1 < value.size(); i += 2) {
        // The high byte comes first and must be 0 for a character up to U+00FF: FE FF 00 E9 gives
        // the one byte E9.
        if (value[i] != 0)
            return std::nullopt;
        bytes += value[i + 1];
    }
    return bytes;
}

// Bytes of `file` at `offset`; empty when they cannot be read.
std::string bytes_at(std::FILE* file, off_t offset, std::size_t size)
{
    file_prefix bytes(file, offset, size);
    // Goes on until `size` bytes are held, the file ends or a read fails, so the result can be
    // shorter than asked; callers check what they got.
    while (bytes.read_more()) {
    }
    return bytes.bytes();
}

// The offset of the Info object, from the trailer and the cross-reference
// table; nothing when there is no Info or no table to find it in.
std::optional<off_t> info_offset(std::FILE* file)
{
    if (fseeko(file, 0, SEEK_END) != 0)
        return std::nullopt;
    const off_t size = ftello(file);
    const off_t tail_start = size > static_cast<off_t>(tail_bytes) ? size - static_cast<off_t>(tail_bytes) : 0;
    const std::string tail = bytes_at(file, tail_start, tail_bytes);
    // The last occurrence counts, as a PDF that was added to holds older ones before it. The
    // trailer is searched backwards from there, and /Info must lie between the two.
    const std::size_t startxref = tail.rfind("startxref");
    const std::size_t trailer = tail.rfind("trailer", startxref);
    const std::size_t info = trailer == std::string::npos ? trailer : tail.find("/Info", trailer);
    if (startxref == std::string::npos || info == std::string::npos || info > startxref)
        return std::nullopt;
    std::size_t at = startxref + 9;
    const std::optional<long long> xref = number_at(tail, at);
    at = info + 5;
    const std::optional<long long> object = number_at(tail, at);
    if (!xref || !object || *xref >= size)
        return std::nullopt;
    // "xref", then one subsection "FIRST COUNT", then 20-byte entries.
    const std::string table = bytes_at(file, static_cast<off_t>(*xref), 64);
    at = 0;
    skip_spaces(table, at);
    if (table.compare(at, 4, "xref") != 0)
        return std::nullopt;
    at += 4;
    const std::optional<long long> first = number_at(table, at);
    const std::optional<long long> count = number_at(table, at);
    // Moves to the first digit of the first entry, so that `at` is the distance from "xref" to the
    // entries.
    while (at < table.size() && (table[at] == ' ' || table[at] == '\r' || table[at] == '\n'))
        ++at;
    if (!first || !count || *object < *first || *object >= *first + *count)
        return std::nullopt;
    // With the table at 5000, a heading "xref\n0 12\n" of 10 bytes and object 11, the entry is at
    // 5000 + 10 + 20 * 11 = 5230.
    const std::string entry = bytes_at(file, static_cast<off_t>(*xref + static_cast<long long>(at) + 20 * (*object - *first)), 20);
    std::size_t entry_at = 0;
    const std::optional<long long> offset = number_at(entry, entry_at);
    // An entry is a ten-digit offset, a blank, a five-digit generation, a blank and a letter at
    // index 17: "n" for an object in use, "f" for a free one, whose number is no offset to it.
    if (!offset || entry.size() < 18 || entry[17] != 'n' || *offset >= size)
        return std::nullopt;
    return static_cast<off_t>(*offset);
}

}  // namespace

void set_pdf_genome_metadata(cairo_surface_t* surface, const carried_genomes& genomes)
{
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, florama_software().c_str());
    // The Subject is set even without an exact text, because the reader takes the Keywords for
    // genomes only when it finds this mark. Base64 is plain ASCII and needs no conversion, unlike
    // the lines below.
    const std::string subject_text =
        genomes.exact ? std::string(exact_subject) + *genomes.exact : std::string(subject);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT, subject_text.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_KEYWORDS, latin1_to_utf8(genomes.lines).c_str());
}

std::optional<carried_genomes> read_pdf_genome_texts(std::FILE* file, std::string& why)
{
    const std::optional<off_t> offset = info_offset(file);
    if (!offset) {
        why = "its document information cannot be found (no cross-reference table to it)";
        return std::nullopt;
    }
    file_prefix object(file, *offset, info_object_bound);
    std::map<std::string, std::string> entries;
    parse result = parse::incomplete;
    while (result == parse::incomplete && object.read_more()) {
        // Each round parses from the start of the object again, so what the cut-short round found
        // is dropped.
        entries.clear();
        result = info_entries(object.bytes(), entries);
    }
    if (result != parse::done) {
        why = object.at_bound() ? "refused: its document information is longer than a genome text may take"
                                : "its document information cannot be read";
        return std::nullopt;
    }
    carried_genomes carried;
    // Indexing the map gives an empty string for a missing entry. It fails the Subject test below,
    // so a PDF with other metadata yields empty texts rather than an error.
    const std::optional<std::string> subject_bytes = text_bytes(entries["Subject"]);
    const std::optional<std::string> lines = text_bytes(entries["Keywords"]);
    if (!subject_bytes || !lines || subject_bytes->compare(0, subject.size(), subject) != 0)
        return carried;
    carried.lines = *lines;
    if (subject_bytes->compare(0, exact_subject.size(), exact_subject) == 0)
        carried.exact = subject_bytes->substr(exact_subject.size());
    return carried;
}
