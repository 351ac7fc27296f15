/*
 * Bridges libavformat's byte callbacks to two kinds of file: a stdio stream that is read, and a
 * whole_file that is written. Both contexts come from io_over, which stores the file's address as
 * the opaque pointer the callbacks get back, so the file must outlive its context. The two seek
 * callbacks differ only in how they reach the stream, and share seek_in.
 */
#include "export/libraries/ffmpeg_io.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <cstdint>
#include <mutex>

namespace {

constexpr int io_buffer_size = 1 << 16;

int read_stdio(void* opaque, std::uint8_t* data, int size)
{
    auto* file = static_cast<std::FILE*>(opaque);
    const std::size_t got = std::fread(data, 1, static_cast<std::size_t>(size), file);
    // A short read counts as success; whatever cut it short is told only by a call that gets no
    // bytes.
    if (got > 0)
        return static_cast<int>(got);
    return std::ferror(file) ? AVERROR(EIO) : AVERROR_EOF;
}

// Seeks as libavformat asks (AVSEEK_SIZE: the size, the place kept).
std::int64_t seek_in(std::FILE* file, std::int64_t offset, int whence)
{
    if (!file)
        return AVERROR(EIO);
    // The size is measured by moving to the end, so the old place is restored before it is
    // returned, and failing to get back there counts as a failure.
    if (whence & AVSEEK_SIZE) {
        const off_t here = ftello(file);
        if (here < 0 || fseeko(file, 0, SEEK_END) != 0)
            return -1;
        const off_t size = ftello(file);
        return fseeko(file, here, SEEK_SET) == 0 ? size : -1;
    }
    if (fseeko(file, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0)
        return AVERROR(errno ? errno : EIO);
    return ftello(file);
}

std::int64_t seek_stdio(void* opaque, std::int64_t offset, int whence)
{
    return seek_in(static_cast<std::FILE*>(opaque), offset, whence);
}

int write_whole(void* opaque, std::uint8_t* data, int size)
{
    auto* file = static_cast<whole_file*>(opaque);
    if (file->write(data, static_cast<std::size_t>(size)))
        return size;
    return AVERROR(file->why() ? file->why().value() : EIO);
}

// A failed whole_file has closed its stream: seeking then fails.
std::int64_t seek_whole(void* opaque, std::int64_t offset, int whence)
{
    return seek_in(static_cast<whole_file*>(opaque)->stream(), offset, whence);
}

AVIOContext* io_over(void* opaque, bool writable)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(io_buffer_size));
    AVIOContext* io = buffer ? avio_alloc_context(buffer, io_buffer_size, writable ? 1 : 0, opaque,
                                                  writable ? nullptr : read_stdio, writable ? write_whole : nullptr,
                                                  writable ? seek_whole : seek_stdio)
                             : nullptr;
    // av_free accepts null, so this covers a failed buffer as well as a failed context.
    if (!io)
        av_free(buffer);
    return io;
}

}  // namespace

void quiet_ffmpeg()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string ffmpeg_message(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

AVIOContext* reading_io(std::FILE* file) { return io_over(file, false); }

AVIOContext* writing_io(whole_file& file) { return io_over(&file, true); }

void free_io(AVIOContext*& io)
{
    if (!io)
        return;
    // libavformat may have replaced the buffer, so the one the context holds now is freed. It goes
    // first because avio_context_free leaves the buffer alone and takes away the pointer to it.
    av_freep(&io->buffer);
    avio_context_free(&io);
}
