#include "export/readers/gif_genome.h"

#include "export/readers/block_walk.h"
#include "limits/input_limits.h"

#include <gif_lib.h>

#include <cstdint>
#include <string_view>

namespace {

// Block introducers (giflib keeps its own names private).
constexpr int extension_introducer = 0x21;
constexpr int image_separator = 0x2C;

std::string keyed(const char* key, const std::string& text) { return std::string(key) + '\n' + text; }

// Bytes of the colour table that a packed field announces (0 without one).
long colour_table_bytes(int packed) { return (packed & 0x80) ? 3L << ((packed & 7) + 1) : 0; }

enum class blocks_read { whole, cut_short, too_long, exhausted };

// The data sub-blocks that follow, appended to `text` up to `limit` bytes,
// or passed over when `text` is null or, once it holds as many bytes as a
// key and a line feed, it begins with neither key.
blocks_read read_sub_blocks(std::FILE* file, block_walk& walk, std::string* text, std::size_t limit)
{
    const std::string lines_key = std::string(genome_text_key) + '\n';
    const std::string exact_key = std::string(exact_genome_text_key) + '\n';
    while (walk.next()) {
        const int size = std::fgetc(file);
        if (size == EOF)
            return blocks_read::cut_short;
        if (size == 0)
            return blocks_read::whole;
        if (text && text->size() >= exact_key.size() && !text->starts_with(lines_key) && !text->starts_with(exact_key))
            text = nullptr;
        if (!text) {
            if (!walk.pass_over(static_cast<std::uint64_t>(size)))
                return blocks_read::cut_short;
            continue;
        }
        if (text->size() + static_cast<std::size_t>(size) > limit)
            return blocks_read::too_long;
        const std::size_t had = text->size();
        text->resize(had + static_cast<std::size_t>(size));
        if (std::fread(text->data() + had, 1, static_cast<std::size_t>(size), file) != static_cast<std::size_t>(size))
            return blocks_read::cut_short;
    }
    return blocks_read::exhausted;
}

// Takes a comment into `carried` when it is one of Florama's.
void take_comment(std::string_view comment, carried_genomes& carried)
{
    const std::string lines_key = std::string(genome_text_key) + '\n';
    const std::string exact_key = std::string(exact_genome_text_key) + '\n';
    if (comment.starts_with(lines_key))
        carried.lines = comment.substr(lines_key.size());
    else if (comment.starts_with(exact_key))
        carried.exact = comment.substr(exact_key.size());
}

}  // namespace

bool put_gif_genome_comments(GifFileType* gif, const carried_genomes& genomes)
{
    if (!genomes.lines.empty() && EGifPutComment(gif, keyed(genome_text_key, genomes.lines).c_str()) != GIF_OK)
        return false;
    return !genomes.exact || EGifPutComment(gif, keyed(exact_genome_text_key, *genomes.exact).c_str()) == GIF_OK;
}

std::optional<carried_genomes> read_gif_genome_texts(std::FILE* file, std::string& why)
{
    unsigned char screen[13];
    const std::string_view head(reinterpret_cast<const char*>(screen), 6);
    if (std::fread(screen, 1, sizeof screen, file) != sizeof screen || (head != "GIF87a" && head != "GIF89a")) {
        why = "not a readable GIF (no GIF header)";
        return std::nullopt;
    }
    block_walk walk(file);
    walk.pass_over(static_cast<std::uint64_t>(colour_table_bytes(screen[10])));
    const std::size_t limit = picture_genome_text_limit + std::string_view(exact_genome_text_key).size() + 1;
    carried_genomes carried;
    blocks_read read = blocks_read::whole;
    while (read == blocks_read::whole) {
        const int block = std::fgetc(file);
        if (block == extension_introducer) {
            const int label = std::fgetc(file);
            std::string comment;
            read = label == EOF ? blocks_read::cut_short
                                : read_sub_blocks(file, walk, label == COMMENT_EXT_FUNC_CODE ? &comment : nullptr, limit);
            if (read == blocks_read::whole)
                take_comment(comment, carried);
        } else if (block == image_separator && carried.lines.empty()) {
            // The comments before the frames are the file's; only a file
            // without them is searched past the frames.
            unsigned char descriptor[9];
            read = std::fread(descriptor, 1, sizeof descriptor, file) == sizeof descriptor &&
                           walk.pass_over(static_cast<std::uint64_t>(colour_table_bytes(descriptor[8])) + 1)
                       ? read_sub_blocks(file, walk, nullptr, 0)
                       : blocks_read::cut_short;
        } else {
            // The trailer, the end of the file, or bytes that are no block:
            // what was found so far is the answer.
            break;
        }
    }
    if (read == blocks_read::too_long) {
        why = genome_text_refusal("a comment is longer than");
        return std::nullopt;
    }
    if (read == blocks_read::exhausted && carried.lines.empty()) {
        why = block_walk::refusal("data blocks");
        return std::nullopt;
    }
    return carried;
}
