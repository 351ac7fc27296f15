#include "export/readers/svg_genome.h"

#include "export/readers/byte_stream.h"
#include "limits/input_limits.h"

#include <cstdlib>

namespace {

constexpr std::string_view lines_start = "<metadata id=\"florama-genome\">";
constexpr std::string_view exact_start = "<metadata id=\"florama-genome-base64\">";
constexpr std::string_view element_end = "</metadata>";
// How far into the file the first element is looked for.
constexpr std::size_t svg_search_bound = std::size_t{1} << 20;

std::string escaped(std::string_view bytes)
{
    std::string text;
    for (const char byte : bytes) {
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
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // Above U+07FF nothing is ISO 8859-1: kept only to be refused later.
        text += static_cast<char>(0xEF);
        text += static_cast<char>(0xBF);
        text += static_cast<char>(0xBD);
    }
}

// UTF-8 taken back to bytes as it comes (utf8_to_latin1); once something is
// not ISO 8859-1, the text is the UTF-8 as it came.
class latin1_fold {
public:
    void add(std::string_view utf8)
    {
        for (const char byte : utf8)
            add(static_cast<unsigned char>(byte));
    }
    std::size_t size() const { return text_.size(); }
    std::string take()
    {
        if (lead_)
            unfold();
        return std::move(text_);
    }

private:
    void add(unsigned char byte)
    {
        if (!folding_) {
            text_ += static_cast<char>(byte);
        } else if (lead_ && (byte & 0xC0) == 0x80) {
            text_ += static_cast<char>(((lead_ & 0x03) << 6) | (byte & 0x3F));
            lead_ = 0;
        } else if (lead_ || byte >= 0x80) {
            if (!lead_ && (byte == 0xC2 || byte == 0xC3)) {
                lead_ = byte;
                return;
            }
            unfold();
            text_ += static_cast<char>(byte);
        } else {
            text_ += static_cast<char>(byte);
        }
    }
    void unfold()
    {
        text_ = latin1_to_utf8(text_);
        if (lead_)
            text_ += static_cast<char>(lead_);
        lead_ = 0;
        folding_ = false;
    }

    std::string text_;
    bool folding_ = true;
    unsigned char lead_ = 0;
};

// What the reference "&NAME;" stands for, in UTF-8: the five entities and
// character references; any other is kept as it is.
std::string referenced(const std::string& name)
{
    if (name == "amp")
        return "&";
    if (name == "lt")
        return "<";
    if (name == "gt")
        return ">";
    if (name == "quot")
        return "\"";
    if (name == "apos")
        return "'";
    if (name.size() > 1 && name[0] == '#') {
        std::string utf8;
        append_utf8(utf8, name[1] == 'x' ? std::strtoul(name.c_str() + 2, nullptr, 16)
                                         : std::strtoul(name.c_str() + 1, nullptr, 10));
        return utf8;
    }
    return "&" + name + ";";
}

enum class search { found, absent, too_long, unreadable };

// The content of the element whose start tag was just passed, up to its
// end tag: references replaced, then taken back to bytes (as UTF-8 when
// that fails), never more than the limit of them.
search element_text(byte_stream& svg, std::string& text)
{
    latin1_fold folded;
    // A reference is "&", a name of up to 9 bytes and ";".
    constexpr std::size_t longest_reference = 11;
    for (;;) {
        if (svg.peek(element_end.size()) == element_end) {
            svg.skip(element_end.size());
            text = folded.take();
            return search::found;
        }
        const std::string_view next = svg.peek(longest_reference);
        if (next.empty())
            return svg.failed() ? search::unreadable : search::absent;
        const std::size_t end = next[0] == '&' ? next.find(';') : std::string_view::npos;
        if (end == std::string_view::npos) {
            folded.add(next.substr(0, 1));
            svg.skip(1);
        } else {
            folded.add(referenced(std::string(next.substr(1, end - 1))));
            svg.skip(end + 1);
        }
        if (folded.size() > picture_genome_text_limit)
            return search::too_long;
    }
}

// Passes over the file up to just past `start`, which must begin within
// the first svg_search_bound bytes.
bool find_start(byte_stream& svg, std::string_view start)
{
    while (svg.position() < svg_search_bound) {
        const std::string_view next = svg.peek(start.size());
        if (next == start) {
            svg.skip(start.size());
            return true;
        }
        if (next.size() < start.size())
            return false;
        svg.skip(1);
    }
    return false;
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
    const std::size_t end = tag == std::string_view::npos ? tag : head.find('>', tag);
    return end == std::string_view::npos ? end : end + 1;
}

std::optional<carried_genomes> read_svg_genome_texts(std::FILE* file, std::string& why)
{
    byte_stream svg(file, 0);
    carried_genomes carried;
    search found = find_start(svg, lines_start) ? element_text(svg, carried.lines) : search::absent;
    if (found == search::found) {
        // Only blanks between the two elements.
        for (std::string_view next = svg.peek(1); next == "\n" || next == " "; next = svg.peek(1))
            svg.skip(1);
        std::string exact;
        if (svg.peek(exact_start.size()) == exact_start) {
            svg.skip(exact_start.size());
            found = element_text(svg, exact);
            if (found == search::found)
                carried.exact = std::move(exact);
        }
    }
    if (found == search::too_long) {
        why = genome_text_refusal("a metadata element is longer than");
        return std::nullopt;
    }
    if (found == search::unreadable || svg.failed()) {
        why = "cannot be read";
        return std::nullopt;
    }
    return carried;
}
