/*
 * Defines FFmpeg functions under their own names as thin forwarders into libraries opened with
 * dlopen. One table, FFMPEG_FUNCTIONS, is expanded twice, into the forwarders and into the check
 * in ffmpeg_ready(), so an entry added to it is both callable and checked. A forwarder's first
 * call goes through symbol() to handle(), and the address found stays in that forwarder's static.
 * The check keeps only its yes or no, so the forwarders look their functions up again.
 */
#include "export/libraries/ffmpeg_library.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

// The values index the array in handle(), so this order and the order of the dlopen calls there
// must stay the same.
enum library { avutil, avcodec, avformat, swscale };

std::string soname(library which)
{
    // The major version is fixed at compile time because struct layouts may change between majors:
    // built with LIBAVCODEC_VERSION_MAJOR 59, this asks for libavcodec.so.59 and does not take an
    // installed libavcodec.so.60.
    switch (which) {
    case avutil:
        return "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR);
    case avcodec:
        return "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR);
    case avformat:
        return "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR);
    case swscale:
        break;
    }
    return "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR);
}

void* handle(library which)
{
    // The first call opens all four, whichever was asked for; a failed dlopen stays null and is
    // not tried again. RTLD_NOW resolves a library's own references here, so a broken installation
    // shows as a null handle rather than in the middle of a call. RTLD_LOCAL keeps these names out
    // of the lookup of libraries loaded later. Nothing here closes the handles, so the addresses
    // kept by the forwarders stay valid.
    static void* const handles[] = {
        dlopen(soname(avutil).c_str(), RTLD_NOW | RTLD_LOCAL), dlopen(soname(avcodec).c_str(), RTLD_NOW | RTLD_LOCAL),
        dlopen(soname(avformat).c_str(), RTLD_NOW | RTLD_LOCAL), dlopen(soname(swscale).c_str(), RTLD_NOW | RTLD_LOCAL)};
    return handles[which];
}

void* symbol(library which, const char* name)
{
    void* const opened = handle(which);
    // A null handle must not reach dlsym: glibc takes it as RTLD_DEFAULT and would search what the
    // program has already loaded.
    void* const found = opened ? dlsym(opened, name) : nullptr;
    if (!found) {
        // There is no general way to hand this failure to the caller: av_free, for one, returns
        // nothing, and an invented result could pass for a real one.
        std::fprintf(stderr, "FFmpeg's %s is not there: %s cannot be used\n", name, soname(which).c_str());
        std::abort();
    }
    return found;
}

// Every FFmpeg function the video code calls: its library, result, name,
// parameters, arguments.
#define FFMPEG_FUNCTIONS(X) \
    X(avutil, void, av_log_set_level, (int level), (level)) \
    X(avutil, int, av_strerror, (int errnum, char* errbuf, size_t errbuf_size), (errnum, errbuf, errbuf_size)) \
    X(avutil, void*, av_malloc, (size_t size), (size)) \
    X(avutil, void, av_free, (void* ptr), (ptr)) \
    X(avutil, void, av_freep, (void* ptr), (ptr)) \
    X(avutil, char*, av_strdup, (const char* s), (s)) \
    X(avutil, int, av_dict_set, (AVDictionary * *pm, const char* key, const char* value, int flags), \
      (pm, key, value, flags)) \
    X(avutil, AVDictionaryEntry*, av_dict_get, \
      (const AVDictionary* m, const char* key, const AVDictionaryEntry* prev, int flags), (m, key, prev, flags)) \
    X(avutil, void, av_dict_free, (AVDictionary * *m), (m)) \
    X(avutil, AVFrame*, av_frame_alloc, (void), ()) \
    X(avutil, void, av_frame_free, (AVFrame * *frame), (frame)) \
    X(avutil, int, av_frame_get_buffer, (AVFrame * frame, int align), (frame, align)) \
    X(avutil, int, av_frame_make_writable, (AVFrame * frame), (frame)) \
    X(avcodec, AVPacket*, av_packet_alloc, (void), ()) \
    X(avcodec, void, av_packet_free, (AVPacket * *pkt), (pkt)) \
    X(avcodec, void, av_packet_rescale_ts, (AVPacket * pkt, AVRational tb_src, AVRational tb_dst), \
      (pkt, tb_src, tb_dst)) \
    X(avcodec, const AVCodec*, avcodec_find_encoder_by_name, (const char* name), (name)) \
    X(avcodec, const AVCodec*, avcodec_find_encoder, (enum AVCodecID id), (id)) \
    X(avcodec, AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec)) \
    X(avcodec, void, avcodec_free_context, (AVCodecContext * *avctx), (avctx)) \
    X(avcodec, int, avcodec_open2, (AVCodecContext * avctx, const AVCodec* codec, AVDictionary** options), \
      (avctx, codec, options)) \
    X(avcodec, int, avcodec_parameters_from_context, (AVCodecParameters * par, const AVCodecContext* codec), \
      (par, codec)) \
    X(avcodec, int, avcodec_send_frame, (AVCodecContext * avctx, const AVFrame* frame), (avctx, frame)) \
    X(avcodec, int, avcodec_receive_packet, (AVCodecContext * avctx, AVPacket* avpkt), (avctx, avpkt)) \
    X(avformat, int, avformat_alloc_output_context2, \
      (AVFormatContext * *ctx, const AVOutputFormat* oformat, const char* format_name, const char* filename), \
      (ctx, oformat, format_name, filename)) \
    X(avformat, void, avformat_free_context, (AVFormatContext * s), (s)) \
    X(avformat, AVFormatContext*, avformat_alloc_context, (void), ()) \
    X(avformat, AVIOContext*, avio_alloc_context, \
      (unsigned char* buffer, int buffer_size, int write_flag, void* opaque, \
       int (*read_packet)(void* opaque, uint8_t* buf, int buf_size), \
       int (*write_packet)(void* opaque, uint8_t* buf, int buf_size), \
       int64_t (*seek)(void* opaque, int64_t offset, int whence)), \
      (buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek)) \
    X(avformat, void, avio_context_free, (AVIOContext * *s), (s)) \
    X(avformat, void, avio_flush, (AVIOContext * s), (s)) \
    X(avformat, AVStream*, avformat_new_stream, (AVFormatContext * s, const AVCodec* c), (s, c)) \
    X(avformat, int, avformat_write_header, (AVFormatContext * s, AVDictionary** options), (s, options)) \
    X(avformat, int, av_interleaved_write_frame, (AVFormatContext * s, AVPacket* pkt), (s, pkt)) \
    X(avformat, int, av_write_trailer, (AVFormatContext * s), (s)) \
    X(avformat, int, avformat_open_input, \
      (AVFormatContext * *ps, const char* url, const AVInputFormat* fmt, AVDictionary** options), \
      (ps, url, fmt, options)) \
    X(avformat, void, avformat_close_input, (AVFormatContext * *s), (s)) \
    X(swscale, SwsContext*, sws_getContext, \
      (int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat, \
       int flags, SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param), \
      (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param)) \
    X(swscale, void, sws_freeContext, (SwsContext * swsContext), (swsContext)) \
    X(swscale, int, sws_scale, \
      (SwsContext * c, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY, int srcSliceH, \
       uint8_t* const dst[], const int dstStride[]), \
      (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))

// Each forwarder resolves its function on its first call (a static local, so
// that is safe on any thread) and calls it.
#define FFMPEG_FORWARD(which, result, name, parameters, arguments)                                \
    extern "C" result name parameters                                                             \
    {                                                                                             \
        static const auto function = reinterpret_cast<decltype(&name)>(symbol(which, #name));     \
        return function arguments;                                                                \
    }

}  // namespace

// The entry for av_free becomes an extern "C" av_free(void* ptr) that looks up "av_free" in avutil
// once and then returns function(ptr). The expansion stands outside the unnamed namespace because
// other source files must be able to link to the forwarders.
FFMPEG_FUNCTIONS(FFMPEG_FORWARD)

bool ffmpeg_ready()
{
    static const bool ready = [] {
        // Handles are checked before any name, since the chain below passes them straight to
        // dlsym.
        for (const library which : {avutil, avcodec, avformat, swscale})
            if (!handle(which))
                return false;
#define FFMPEG_SYMBOL(which, result, name, parameters, arguments) dlsym(handle(which), #name) != nullptr &&
        // Each table entry expands to a test ending in &&, and the final true closes the chain:
        // dlsym(handle(avutil), "av_log_set_level") != nullptr && ... && true. The first missing
        // function ends the search.
        return FFMPEG_FUNCTIONS(FFMPEG_SYMBOL) true;
#undef FFMPEG_SYMBOL
    }();
    return ready;
}

std::string ffmpeg_missing()
{
    // Meant for after ffmpeg_ready() has returned false. The first library that did not open is
    // named; when all four did, the only cause left is a missing function, which is told without
    // its name.
    for (const library which : {avutil, avcodec, avformat, swscale})
        if (!handle(which))
            return "FFmpeg's " + soname(which) + " cannot be loaded";
    return "FFmpeg's libraries lack a function this Florama calls";
}
