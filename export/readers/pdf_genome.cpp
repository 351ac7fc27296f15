#include "export/readers/pdf_genome.h"

#include "export/readers/byte_stream.h"
#include "limits/input_limits.h"

#include <cairo-pdf.h>

#include <cctype>
#include <map>
#include <string_view>

namespace {

constexpr std::string_view subject = "Florama genome";
constexpr std::string_view exact_subject = "Florama genome (base64)\n";
// The trailer and "startxref" are in the last bytes Cairo writes.
constexpr std::size_t tail_bytes = 1024;
// A string's bytes: a genome text and the subject's key before it.
constexpr std::size_t string_limit = picture_genome_text_limit + exact_subject.size();
// Two texts, each up to 4 hex digits a byte, and the other entries.
constexpr std::size_t info_object_bound = 8 * picture_genome_text_limit + (std::size_t{1} << 16);
// The longest entry name kept whole; longer ones name nothing of Florama's.
constexpr std::size_t longest_name = 64;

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
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - first < 18)
        value = value * 10 + (text[at++] - '0');
    return at > first ? std::optional<long long>(value) : std::nullopt;
}

// The bytes of a PDF text string as they are parsed, as ISO 8859-1:
// UTF-16BE after a byte order mark (nothing for a character above U+00FF),
// else the bytes as they are. Only a kept string is held.
class text_string {
public:
    explicit text_string(bool kept) : kept_(kept) {}

    void add(char byte)
    {
        if (!kept_)
            return;
        const std::size_t index = count_++;
        if (index == 0) {
            first_ = byte;
        } else if (index == 1) {
            utf16_ = first_ == '\xFE' && byte == '\xFF';
            if (!utf16_)
                bytes_ = {first_, byte};
        } else if (!utf16_) {
            bytes_ += byte;
        } else if (index % 2 == 0) {
            high_ = byte;
        } else if (high_ != 0) {
            above_latin1_ = true;
        } else {
            bytes_ += byte;
        }
    }
    bool too_long() const { return bytes_.size() > string_limit; }
    std::optional<std::string> take()
    {
        if (count_ == 1)
            bytes_ = first_;
        return above_latin1_ ? std::nullopt : std::optional<std::string>(std::move(bytes_));
    }

private:
    bool kept_;
    std::size_t count_ = 0;
    char first_ = 0;
    char high_ = 0;
    bool utf16_ = false;
    bool above_latin1_ = false;
    std::string bytes_;
};

// too_long: a kept string past string_limit; too_big: the object past
// info_object_bound.
enum class parse { done, bad, too_long, too_big };

// The Info object read as it is parsed, never past info_object_bound.
class info_reader {
public:
    explicit info_reader(byte_stream& pdf) : pdf_(pdf) {}

    // The next byte, passed over; -1 at the end of the file or the bound.
    int get() { return over() ? -1 : pdf_.get(); }
    // The next byte, left; -1 as for get.
    int peek()
    {
        const std::string_view next = over() ? std::string_view() : pdf_.peek(1);
        return next.empty() ? -1 : static_cast<unsigned char>(next[0]);
    }
    void skip_spaces()
    {
        while (peek() >= 0 && is_space(static_cast<char>(peek())))
            pdf_.skip(1);
    }
    bool over() const { return pdf_.position() >= info_object_bound; }

private:
    byte_stream& pdf_;
};

// A literal string "(...)" from just past its "(": balanced parentheses,
// backslash escapes.
parse literal_string(info_reader& info, text_string& value)
{
    int depth = 1;
    for (int c; (c = info.get()) >= 0;) {
        if (value.too_long())
            return parse::too_long;
        if (c == '\\') {
            if ((c = info.get()) < 0)
                return parse::bad;
            if (c >= '0' && c <= '7') {
                int code = c - '0';
                for (int k = 0; k < 2 && info.peek() >= '0' && info.peek() <= '7'; ++k)
                    code = code * 8 + (info.get() - '0');
                value.add(static_cast<char>(code));
                continue;
            }
            static constexpr std::string_view from = "nrtbf", to = "\n\r\t\b\f";
            const std::size_t k = from.find(static_cast<char>(c));
            if (c == '\n' || c == '\r')
                continue;  // a line break escaped: no character
            value.add(k == std::string_view::npos ? static_cast<char>(c) : to[k]);
            continue;
        }
        if (c == '(')
            ++depth;
        if (c == ')' && --depth == 0)
            return parse::done;
        value.add(static_cast<char>(c));
    }
    return parse::bad;
}

// A hex string "<...>" from just past its "<".
parse hex_string(info_reader& info, text_string& value)
{
    int high = -1;
    for (int c; (c = info.get()) >= 0;) {
        if (value.too_long())
            return parse::too_long;
        if (c == '>') {
            if (high >= 0)
                value.add(static_cast<char>(high << 4));
            return parse::done;
        }
        if (is_space(static_cast<char>(c)))
            continue;
        if (!std::isxdigit(c))
            return parse::bad;
        const int digit = std::isdigit(c) ? c - '0' : (std::tolower(c) - 'a' + 10);
        if (high < 0) {
            high = digit;
        } else {
            value.add(static_cast<char>(high << 4 | digit));
            high = -1;
        }
    }
    return parse::bad;
}

// The dictionary object at `pdf` ("N G obj << ... >>"): the text of each
// entry named in `entries` (the last one of that name); other values are
// parsed and dropped.
parse info_entries(byte_stream& pdf, std::map<std::string, std::optional<std::string>>& entries)
{
    const std::string head(pdf.peek(64));
    std::size_t at = 0;
    if (!number_at(head, at) || !number_at(head, at))
        return parse::bad;
    skip_spaces(head, at);
    if (head.compare(at, 3, "obj") != 0)
        return parse::bad;
    at += 3;
    skip_spaces(head, at);
    if (head.compare(at, 2, "<<") != 0)
        return parse::bad;
    pdf.skip(at + 2);
    info_reader info(pdf);
    for (;;) {
        info.skip_spaces();
        const int c = info.get();
        if (c == '>' && info.peek() == '>')
            return parse::done;
        if (c != '/')
            return info.over() ? parse::too_big : parse::bad;
        std::string name;
        while (info.peek() >= 0 && !is_delimiter(static_cast<char>(info.peek()))) {
            const int byte = info.get();
            if (name.size() <= longest_name)
                name += static_cast<char>(byte);
        }
        info.skip_spaces();
        const int opening = info.peek();
        const bool kept = entries.count(name) != 0;
        text_string value(kept);
        parse result = parse::done;
        if (opening == '(') {
            info.get();
            result = literal_string(info, value);
        } else if (opening == '<') {
            info.get();
            if (info.peek() == '<')
                return parse::bad;  // a dictionary: not in an Info Cairo writes
            result = hex_string(info, value);
        } else if (opening < 0 || opening == '/' || opening == '[') {
            // Names and arrays: not in an Info Cairo writes.
            return info.over() ? parse::too_big : parse::bad;
        } else {
            // Numbers, booleans and references ("1 0 R"): up to the next name or the end.
            while (info.peek() >= 0 && info.peek() != '/' && info.peek() != '>')
                info.get();
            continue;
        }
        if (result == parse::bad && info.over())
            result = parse::too_big;
        if (result == parse::done && value.too_long())
            result = parse::too_long;
        if (result != parse::done)
            return result;
        if (kept)
            entries[name] = value.take();
    }
}

// Bytes of `file` at `offset`; empty when they cannot be read.
std::string bytes_at(std::FILE* file, off_t offset, std::size_t size)
{
    byte_stream bytes(file, offset);
    return std::string(bytes.peek(size));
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
    while (at < table.size() && (table[at] == ' ' || table[at] == '\r' || table[at] == '\n'))
        ++at;
    if (!first || !count || *object < *first || *object >= *first + *count || *object - *first > size / 20)
        return std::nullopt;
    const std::string entry = bytes_at(file, static_cast<off_t>(*xref + static_cast<long long>(at) + 20 * (*object - *first)), 20);
    std::size_t entry_at = 0;
    const std::optional<long long> offset = number_at(entry, entry_at);
    if (!offset || entry.size() < 18 || entry[17] != 'n' || *offset >= size)
        return std::nullopt;
    return static_cast<off_t>(*offset);
}

}  // namespace

void set_pdf_genome_metadata(cairo_surface_t* surface, const carried_genomes& genomes)
{
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, florama_software());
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
    byte_stream object(file, *offset);
    std::map<std::string, std::optional<std::string>> entries{{"Subject", ""}, {"Keywords", ""}};
    switch (info_entries(object, entries)) {
    case parse::done:
        break;
    case parse::too_long:
        why = genome_text_refusal("a document information string is longer than");
        return std::nullopt;
    case parse::too_big:
        why = "refused: its document information is longer than the " + std::to_string(info_object_bound >> 20) +
              " MiB that two genome texts may take";
        return std::nullopt;
    case parse::bad:
        why = object.failed() ? "cannot be read" : "its document information cannot be read";
        return std::nullopt;
    }
    carried_genomes carried;
    const std::optional<std::string>& subject_bytes = entries["Subject"];
    const std::optional<std::string>& lines = entries["Keywords"];
    if (!subject_bytes || !lines || !subject_bytes->starts_with(subject))
        return carried;
    carried.lines = *lines;
    if (subject_bytes->starts_with(exact_subject))
        carried.exact = subject_bytes->substr(exact_subject.size());
    return carried;
}
