#include "export/gif_genome.h"

#include "limits/input_limits.h"

#include <gif_lib.h>

#include <string_view>

namespace {

// Block introducers (giflib keeps its own names private).
constexpr int extension_introducer = 0x21;
constexpr int image_separator = 0x2C;

std::string keyed(const char* key, const std::string& text) { return std::string(key) + '\n' + text; }

// Bytes of the colour table that a packed field announces (0 without one).
long colour_table_bytes(int packed) { return (packed & 0x80) ? 3L << ((packed & 7) + 1) : 0; }

// The data sub-blocks that follow, appended to `text` (or passed over when
// it is null) up to `limit` bytes; false when the file ends first or the
// data passes the limit (`over` then set).
bool read_sub_blocks(std::FILE* file, std::string* text, std::size_t limit, bool& over)
{
    for (;;) {
        const int size = std::fgetc(file);
        if (size == EOF)
            return false;
        if (size == 0)
            return true;
        if (!text) {
            if (std::fseek(file, size, SEEK_CUR) != 0)
                return false;
            continue;
        }
        if (text->size() + static_cast<std::size_t>(size) > limit) {
            over = true;
            return false;
        }
        const std::size_t had = text->size();
        text->resize(had + static_cast<std::size_t>(size));
        if (std::fread(text->data() + had, 1, static_cast<std::size_t>(size), file) != static_cast<std::size_t>(size))
            return false;
    }
}

// Takes a comment into `carried` when it is one of Florama's.
void take_comment(std::string_view comment, carried_genomes& carried)
{
    const std::string lines_key = std::string(genome_text_key) + '\n';
    const std::string exact_key = std::string(exact_genome_text_key) + '\n';
    if (comment.substr(0, lines_key.size()) == lines_key)
        carried.lines = comment.substr(lines_key.size());
    else if (comment.substr(0, exact_key.size()) == exact_key)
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
    std::fseek(file, colour_table_bytes(screen[10]), SEEK_CUR);
    const std::size_t limit = picture_genome_text_limit + std::string_view(exact_genome_text_key).size() + 1;
    carried_genomes carried;
    bool over = false;
    for (;;) {
        const int block = std::fgetc(file);
        bool whole = true;
        if (block == extension_introducer) {
            const int label = std::fgetc(file);
            std::string comment;
            whole = label != EOF && read_sub_blocks(file, label == COMMENT_EXT_FUNC_CODE ? &comment : nullptr, limit, over);
            if (whole)
                take_comment(comment, carried);
        } else if (block == image_separator) {
            unsigned char descriptor[9];
            whole = std::fread(descriptor, 1, sizeof descriptor, file) == sizeof descriptor &&
                    std::fseek(file, colour_table_bytes(descriptor[8]) + 1, SEEK_CUR) == 0 &&
                    read_sub_blocks(file, nullptr, 0, over);
        } else {
            // The trailer, the end of the file, or bytes that are no block:
            // what was found so far is the answer.
            break;
        }
        if (over) {
            why = "refused: a comment is longer than the " + std::to_string(picture_genome_text_limit >> 20) +
                  " MiB a genome text may take";
            return std::nullopt;
        }
        if (!whole)
            break;
    }
    return carried;
}
