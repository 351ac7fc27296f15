#include "export/readers/png_genome.h"

#include "export/readers/block_walk.h"
#include "limits/input_limits.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// Texts longer than this are deflated (zTXt): genome lines compress well.
constexpr std::size_t longest_plain_text = 4096;
// Room for a chunk's keyword and flags beside its text.
constexpr std::size_t chunk_overhead = 1024;
constexpr std::string_view png_signature = "\x89PNG\r\n\x1A\n";
// A keyword is 1 to 79 bytes, then a NUL.
constexpr std::size_t keyword_room = 80;
// The largest chunk length PNG allows.
constexpr std::uint32_t longest_chunk = 0x7FFFFFFF;

std::uint32_t big_endian_32(const unsigned char* bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
           std::uint32_t{bytes[3]};
}

bool read_exactly(std::FILE* file, void* data, std::size_t size) { return std::fread(data, 1, size, file) == size; }

enum class inflation { done, damaged, too_long };

// The zlib stream `deflated` inflated into `text`, never past the limit.
inflation inflate_text(std::string_view deflated, std::string& text)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return inflation::damaged;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    inflation result = inflation::damaged;
    char block[1 << 16];
    for (int status = Z_OK; status == Z_OK;) {
        stream.next_out = reinterpret_cast<Bytef*>(block);
        stream.avail_out = sizeof block;
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t got = sizeof block - stream.avail_out;
        if (text.size() + got > picture_genome_text_limit) {
            result = inflation::too_long;
            break;
        }
        text.append(block, got);
        if (status == Z_STREAM_END)
            result = inflation::done;
    }
    inflateEnd(&stream);
    return result;
}

// The text of a tEXt, zTXt or iTXt chunk's `body` (what follows the
// keyword's NUL), inflated when it is compressed; nothing when the chunk is
// malformed, as libpng would drop it, or inflates past the limit (`too_long`
// then set).
std::optional<std::string> chunk_text(std::string_view type, std::string_view body, bool& too_long)
{
    bool compressed = type == "zTXt";
    if (type == "iTXt") {
        // Compression flag and method, language tag, translated keyword.
        const std::size_t language_end = body.size() < 2 ? std::string_view::npos : body.find('\0', 2);
        const std::size_t translated_end =
            language_end == std::string_view::npos ? language_end : body.find('\0', language_end + 1);
        const char flag = translated_end == std::string_view::npos ? '\0' : body[0];
        if (translated_end == std::string_view::npos || (flag != 0 && flag != 1) || (flag == 1 && body[1] != 0))
            return std::nullopt;
        compressed = flag == 1;
        body.remove_prefix(translated_end + 1);
    } else if (compressed) {
        if (body.empty() || body[0] != 0)  // the one compression method
            return std::nullopt;
        body.remove_prefix(1);
    }
    if (!compressed)
        return std::string(body);
    std::string text;
    switch (inflate_text(body, text)) {
    case inflation::done:
        return text;
    case inflation::damaged:
        return std::nullopt;
    case inflation::too_long:
        too_long = true;
        return std::nullopt;
    }
    return std::nullopt;
}

enum class chunk_read { taken, passed, refused, cut_short };

// The text chunk whose header (its length and type) has just been read:
// taken into `carried` when it holds one of Florama's texts, else passed
// over unread but for its keyword.
chunk_read read_text_chunk(std::FILE* file, block_walk& walk, std::uint32_t length, std::string_view type,
                           carried_genomes& carried, std::string& why)
{
    std::string data;
    if (!read_declared(file, data, std::min<std::size_t>(length, keyword_room)))
        return chunk_read::cut_short;
    const std::size_t keyword_end = data.find('\0');
    const std::string_view keyword = std::string_view(data).substr(0, keyword_end);
    const bool lines = keyword == genome_text_key;
    if (keyword_end == std::string::npos || (!lines && keyword != exact_genome_text_key))
        return walk.pass_over(std::uint64_t{length} - data.size() + 4) ? chunk_read::passed : chunk_read::cut_short;
    if (length > picture_genome_text_limit + chunk_overhead) {
        why = genome_text_refusal("a chunk is longer than") + " (" + std::to_string(length) + " bytes declared)";
        return chunk_read::refused;
    }
    if (!read_declared(file, data, std::uint64_t{length} + 4 - data.size()))
        return chunk_read::cut_short;
    // A damaged text chunk is dropped, as libpng drops one.
    const uLong crc = crc32(crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4),
                            reinterpret_cast<const Bytef*>(data.data()), length);
    if (crc != big_endian_32(reinterpret_cast<const unsigned char*>(data.data()) + length))
        return chunk_read::passed;
    bool too_long = false;
    std::optional<std::string> text =
        chunk_text(type, std::string_view(data).substr(keyword_end + 1, length - keyword_end - 1), too_long);
    if (too_long) {
        why = genome_text_refusal("a compressed text chunk inflates to more than");
        return chunk_read::refused;
    }
    if (text && lines)
        carried.lines = std::move(*text);
    else if (text)
        carried.exact = std::move(*text);
    return chunk_read::taken;
}

}  // namespace

void set_png_genome_texts(png_struct_def* png, png_info_def* info, const carried_genomes& genomes)
{
    // Nothing here needs a destructor: png_set_text may leave by libpng's
    // error jump.
    png_text texts[3] = {};
    int count = 0;
    const auto add = [&](const char* key, const char* value, std::size_t size) {
        png_text& text = texts[count++];
        text.compression = size > longest_plain_text ? PNG_TEXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>(key);
        text.text = const_cast<char*>(value);
        text.text_length = size;
    };
    const char* software = florama_software();
    add("Software", software, std::strlen(software));
    if (!genomes.lines.empty())
        add(genome_text_key, genomes.lines.c_str(), genomes.lines.size());
    if (genomes.exact)
        add(exact_genome_text_key, genomes.exact->c_str(), genomes.exact->size());
    // libpng copies the texts.
    png_set_text(png, info, texts, count);
}

std::optional<carried_genomes> read_png_genome_texts(std::FILE* file, std::string& why)
{
    char signature[png_signature.size()];
    if (!read_exactly(file, signature, sizeof signature) || std::string_view(signature, sizeof signature) != png_signature) {
        why = "not a readable PNG (no PNG signature)";
        return std::nullopt;
    }
    carried_genomes carried;
    block_walk walk(file);
    for (bool first = true; walk.next(); first = false) {
        unsigned char header[8];
        if (!read_exactly(file, header, sizeof header))
            break;
        const std::uint32_t length = big_endian_32(header);
        const std::string_view type(reinterpret_cast<const char*>(header) + 4, 4);
        if (length > longest_chunk || (first && type != "IHDR")) {
            why = length > longest_chunk ? "not a readable PNG (a chunk's length is out of range)"
                                         : "not a readable PNG (it does not begin with its IHDR chunk)";
            return std::nullopt;
        }
        // The texts before the pixels are the file's; only a file without
        // them is searched past the pixels, which are passed over.
        if (type == "IEND" || (type == "IDAT" && !carried.lines.empty()))
            return carried;
        chunk_read read = chunk_read::passed;
        if (type == "tEXt" || type == "zTXt" || type == "iTXt")
            read = read_text_chunk(file, walk, length, type, carried, why);
        else if (!walk.pass_over(std::uint64_t{length} + 4))
            read = chunk_read::cut_short;
        if (read == chunk_read::refused)
            return std::nullopt;
        if (read == chunk_read::cut_short)
            break;
    }
    // A file cut short still gives the texts found before its end.
    if (carried.lines.empty()) {
        why = walk.exhausted() ? block_walk::refusal("chunks")
              : std::ferror(file) ? "cannot be read"
                                  : "not a readable PNG (the file ends early)";
        return std::nullopt;
    }
    return carried;
}
