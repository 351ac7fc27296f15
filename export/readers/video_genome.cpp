/*
 * Lets libavformat open the caller's file through a custom I/O context and takes the two genome
 * tags from the container's metadata. read_video_genome_texts holds both the I/O context and the
 * format context and releases them before it returns, while take_tag checks and converts one tag
 * at a time. An absent tag counts as success, so a video without them gives empty lines, not a
 * failure.
 */
#include "export/readers/video_genome.h"

#include "export/libraries/ffmpeg_io.h"
#include "export/libraries/ffmpeg_library.h"
#include "limits/input_limits.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include <cstring>

namespace {

// The demuxers Florama's two containers need; no other is tried.
constexpr const char* video_demuxers = "matroska,mov";

// The tag `key` as ISO 8859-1 bytes; false, with the reason, when it is
// refused.
bool take_tag(const AVDictionary* tags, const char* key, std::optional<std::string>& bytes, std::string& why)
{
    const AVDictionaryEntry* entry = av_dict_get(tags, key, nullptr, AV_DICT_MATCH_CASE);
    if (!entry)
        return true;
    const std::size_t length = std::strlen(entry->value);
    // An ISO 8859-1 character takes at most two bytes in UTF-8, so a tag over twice the limit is
    // too long whatever it holds and is refused before it is converted. The exact limit is applied
    // to the converted bytes below.
    if (length > picture_genome_text_limit * 2) {
        why = "refused: its genome tag is longer than " + std::to_string(picture_genome_text_limit) + " bytes";
        return false;
    }
    bytes = utf8_to_latin1(entry->value);
    if (!bytes || bytes->size() > picture_genome_text_limit) {
        why = bytes ? "refused: its genome tag is longer than " + std::to_string(picture_genome_text_limit) + " bytes"
                    : "refused: its genome tag is not text Florama writes";
        return false;
    }
    return true;
}

}  // namespace

std::optional<carried_genomes> read_video_genome_texts(std::FILE* file, std::string& why)
{
    if (!ffmpeg_ready()) {
        why = "is a video, and " + ffmpeg_missing();
        return std::nullopt;
    }
    quiet_ffmpeg();
    AVIOContext* io = reading_io(file);
    AVFormatContext* context = io ? avformat_alloc_context() : nullptr;
    if (!context) {
        free_io(io);
        why = "out of memory";
        return std::nullopt;
    }
    context->pb = io;
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    context->format_whitelist = av_strdup(video_demuxers);
    std::optional<carried_genomes> texts;
    // On failure avformat_open_input frees the context and sets the pointer to null, and
    // avformat_close_input does the same, so the avformat_free_context below then does nothing.
    // With custom I/O neither frees io, which is why free_io follows on both paths.
    if (const int error = avformat_open_input(&context, nullptr, nullptr, nullptr); error < 0) {
        why = "cannot be read as a video: " + ffmpeg_message(error);
    } else {
        std::optional<std::string> lines, exact;
        if (take_tag(context->metadata, video_genome_tag, lines, why) &&
            take_tag(context->metadata, video_exact_genome_tag, exact, why))
            texts = carried_genomes{lines.value_or(std::string()), exact};
        avformat_close_input(&context);
    }
    avformat_free_context(context);
    free_io(io);
    return texts;
}
