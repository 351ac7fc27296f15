#include "export/png_genome.h"

#include "limits/input_limits.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// Texts longer than this are deflated (zTXt): genome lines compress well.
constexpr std::size_t longest_plain_text = 4096;
// Room for a chunk's keyword and flags beside its text.
constexpr std::size_t chunk_overhead = 1024;

[[noreturn]] void keep_error(png_structp png, png_const_charp message)
{
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// The file as libpng reads it, with every chunk's declared length checked
// as its header goes by: libpng would read (and allocate) a text chunk of
// any length, up to 2 GiB.
struct chunk_guard {
    std::FILE* file = nullptr;
    std::uint64_t position = 0;
    std::uint64_t next_header = 8;  // past the signature
    unsigned char header[8] = {};
    std::size_t header_bytes = 0;
    std::string refusal;
};

void read_guarded(png_structp png, png_bytep data, std::size_t size)
{
    auto& guard = *static_cast<chunk_guard*>(png_get_io_ptr(png));
    if (std::fread(data, 1, size, guard.file) != size)
        png_error(png, std::ferror(guard.file) ? "read error" : "the file ends early");
    const std::uint64_t start = guard.position;
    const std::uint64_t end = start + size;
    guard.position = end;
    while (guard.next_header < end) {
        for (std::uint64_t at = std::max(start, guard.next_header + guard.header_bytes);
             at < std::min(end, guard.next_header + 8); ++at)
            guard.header[guard.header_bytes++] = data[at - start];
        if (guard.header_bytes < 8)
            return;
        const std::uint32_t length = png_get_uint_32(guard.header);
        const std::string_view type(reinterpret_cast<const char*>(guard.header + 4), 4);
        // The pixels are passed over, never held: only the file's size bounds them.
        if (type != "IDAT" && length > picture_genome_text_limit + chunk_overhead) {
            guard.refusal = "refused: a chunk is longer than the " + std::to_string(picture_genome_text_limit >> 20) +
                            " MiB a genome text may take (" + std::to_string(length) + " bytes declared)";
            png_error(png, guard.refusal.c_str());
        }
        guard.next_header += 12 + std::uint64_t{length};
        guard.header_bytes = 0;
    }
}

// Takes the Florama texts found in `info` into `carried`.
void take_texts(png_structp png, png_infop info, carried_genomes& carried)
{
    png_textp texts = nullptr;
    const int count = png_get_text(png, info, &texts, nullptr);
    for (int i = 0; i < count; ++i) {
        const std::string_view key = texts[i].key;
        std::string text(texts[i].text, texts[i].text_length);
        if (key == genome_text_key)
            carried.lines = std::move(text);
        else if (key == exact_genome_text_key)
            carried.exact = std::move(text);
    }
}

// The work of read_png_genome_texts, on libpng's error jump.
bool read_texts(png_structp png, png_infop info, png_infop end_info, chunk_guard& guard, carried_genomes& carried)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    // Bounds what a zTXt inflates to.
    png_set_chunk_malloc_max(png, picture_genome_text_limit + chunk_overhead);
    // Passing over the pixels after one row is what libpng calls a benign
    // error ("extra compressed data", "too many IDATs").
    png_set_benign_errors(png, 1);
    png_set_read_fn(png, &guard, read_guarded);
    png_read_info(png, info);
    take_texts(png, info, carried);
    if (carried.lines.empty()) {
        // libpng finds the chunks after the pixels once it has begun
        // inflating them: one row, then the rest is passed over.
        png_read_update_info(png, info);
        std::vector<png_byte> row(png_get_rowbytes(png, info));
        png_read_row(png, row.data(), nullptr);
        png_read_end(png, end_info);
        take_texts(png, end_info, carried);
    }
    return true;
}

}  // namespace

void set_png_genome_texts(png_struct_def* png, png_info_def* info, const carried_genomes& genomes)
{
    const std::string software = florama_software();
    std::vector<png_text> texts;
    const auto add = [&](const char* key, const std::string& value) {
        png_text text{};
        text.compression = value.size() > longest_plain_text ? PNG_TEXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>(key);
        text.text = const_cast<char*>(value.c_str());
        text.text_length = value.size();
        texts.push_back(text);
    };
    add("Software", software);
    if (!genomes.lines.empty())
        add(genome_text_key, genomes.lines);
    if (genomes.exact)
        add(exact_genome_text_key, *genomes.exact);
    // libpng copies the texts.
    png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
}

std::optional<carried_genomes> read_png_genome_texts(std::FILE* file, std::string& why)
{
    std::string message;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, keep_error, ignore_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_infop end_info = info ? png_create_info_struct(png) : nullptr;
    carried_genomes carried;
    chunk_guard guard;
    guard.file = file;
    const bool read = end_info && read_texts(png, info, end_info, guard, carried);
    png_destroy_read_struct(&png, info ? &info : nullptr, end_info ? &end_info : nullptr);
    if (read)
        return carried;
    why = !guard.refusal.empty() ? guard.refusal
          : message.empty()      ? "out of memory"
                                 : "not a readable PNG (" + message + ")";
    return std::nullopt;
}
