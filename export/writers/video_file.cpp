/*
 * Encodes a run of RGB canvases, each with its own display time, into a WebM or MP4 written
 * through a whole_file. The constructor opens container, encoder and colour converter and writes
 * the header, add encodes one frame, and finish flushes the encoder and writes the trailer. Both
 * add and finish use drain to move finished packets from the encoder to the container. The first
 * FFmpeg failure is kept in the shared state, and every later call then returns false. The
 * whole_file belongs to the caller and is not committed here.
 */
#include "export/writers/video_file.h"

#include "export/libraries/ffmpeg_io.h"
#include "export/libraries/ffmpeg_library.h"
#include "export/readers/video_genome.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cstdint>
#include <map>
#include <new>

namespace {

// Constant quality: VP9's CRF scale runs 0-63, H.264's 0-51; both values
// keep the strokes' anti-aliased edges without visible blocks.
constexpr const char* vp9_quality = "30";
constexpr const char* h264_quality = "18";
constexpr AVRational millisecond = {1, 1000};
// The encoders' output depends on how many threads they split the work
// into, so that number is fixed, whatever the painting threads: the same
// frames give the same file on every machine and for any thread count.
constexpr int encoder_threads = 4;

// Asks for the preferred encoder by name and otherwise takes whatever encoder FFmpeg has for the
// codec. The result is null when there is none, which callers must check.
const AVCodec* encoder_for(file_format format)
{
    const bool webm = format == file_format::webm;
    if (const AVCodec* preferred = avcodec_find_encoder_by_name(webm ? "libvpx-vp9" : "libx264"))
        return preferred;
    return avcodec_find_encoder(webm ? AV_CODEC_ID_VP9 : AV_CODEC_ID_H264);
}

std::string codec_name(file_format format) { return format == file_format::webm ? "VP9" : "H.264"; }

// Rounds an odd side down, except 1, which becomes 2 as a side of 0 is no picture: 321 gives 320,
// 8 stays 8.
int nearest_even(int side) { return side % 2 == 0 ? side : side > 1 ? side - 1 : 2; }

}  // namespace

bool video_built() { return true; }

// Returns the reason the size or format cannot be written, or nothing if it can. The library is
// checked first, because looking for an encoder already calls into it.
std::optional<std::string> video_size_refusal(file_format format, int width, int height)
{
    if (!ffmpeg_ready())
        return ffmpeg_missing() + ", so this Florama cannot write " + std::string(row_of(format).name);
    if (!encoder_for(format))
        return "this Florama's FFmpeg has no " + codec_name(format) + " encoder, so it cannot write " +
               std::string(row_of(format).name);
    // Only MP4 is held to even sides; a WebM of odd size passes. For 321x200 the message proposes
    // 320x200.
    if (format == file_format::mp4 && (width % 2 != 0 || height % 2 != 0))
        return "an MP4 (H.264) needs even sides: " + std::to_string(nearest_even(width)) + "x" +
               std::to_string(nearest_even(height)) + " is the nearest size that works";
    return std::nullopt;
}

// Owns the FFmpeg objects of one video. The file is only referred to, so it must outlive the
// writer.
struct video_writer::state {
    whole_file& file;
    AVFormatContext* container = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    // An encoder can hold frames back and give packets later or in another order, so a frame's
    // duration is looked up by its start time when its packet comes out.
    std::map<std::int64_t, int> durations;  // by frame start, for the packets
    std::int64_t next_start = 0;           // milliseconds
    bool header_written = false;
    std::string why;

    explicit state(whole_file& target) : file(target) {}
    ~state()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        // The container goes before `io`, which its pb points to. With custom I/O the container
        // does not free it, so it is released separately.
        if (container)
            avformat_free_context(container);
        free_io(io);
    }

    // Keeps the first failure's reason; always false.
    bool failed(std::string what, int error)
    {
        if (why.empty())
            why = what + ": " + ffmpeg_message(error);
        return false;
    }
    // Covers FFmpeg failures only. A failed file keeps its own reason, so add and finish also
    // check file.stream().
    bool ok() const { return why.empty(); }

    bool open(file_format format, int width, int height, const carried_genomes& genomes);
    bool drain(bool to_the_end);
};

// Sets everything up in the order FFmpeg needs: encoder settings before the encoder opens, stream
// parameters after that, metadata before the header. A failure leaves its reason in `why` or in
// the file; a failed allocation throws, and the state's destructor then frees what was made.
bool video_writer::state::open(file_format format, int width, int height, const carried_genomes& genomes)
{
    if (!ffmpeg_ready()) {
        why = ffmpeg_missing();
        return false;
    }
    quiet_ffmpeg();
    const AVCodec* encoder = encoder_for(format);
    if (!encoder)
        return failed("no " + codec_name(format) + " encoder", AVERROR_ENCODER_NOT_FOUND);
    if (!file.stream())
        return false;
    const bool webm = format == file_format::webm;
    if (const int error = avformat_alloc_output_context2(&container, nullptr, webm ? "webm" : "mp4", nullptr);
        error < 0)
        return failed("cannot start the container", error);
    // Keeps things that vary, such as library version texts, out of the container, so that equal
    // frames give equal files.
    container->flags |= AVFMT_FLAG_BITEXACT;
    io = writing_io(file);
    if (!io)
        throw std::bad_alloc();
    container->pb = io;
    container->flags |= AVFMT_FLAG_CUSTOM_IO;

    codec = avcodec_alloc_context3(encoder);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!codec || !frame || !packet)
        throw std::bad_alloc();
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = millisecond;
    // libvpx treats the CRF as constant quality only when the bit rate is 0; with a rate set, that
    // rate would limit the quality.
    codec->bit_rate = 0;
    codec->thread_count = encoder_threads;
    codec->flags |= AV_CODEC_FLAG_BITEXACT;
    // Some containers, MP4 among them, keep the codec's setup data in their header and not in the
    // packets. The encoder has to know this before it is opened.
    if (container->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "crf", webm ? vp9_quality : h264_quality, 0);
    if (webm)
        av_dict_set(&options, "row-mt", "1", 0);
    const int opened = avcodec_open2(codec, encoder, &options);
    // avcodec_open2 leaves options the encoder did not take in the dictionary, so it is freed
    // whether opening worked or not.
    av_dict_free(&options);
    if (opened < 0)
        return failed("cannot open the " + codec_name(format) + " encoder", opened);

    stream = avformat_new_stream(container, nullptr);
    if (!stream)
        throw std::bad_alloc();
    // This is only a request: writing the header may change the stream's time base, which is why
    // drain rescales every packet.
    stream->time_base = millisecond;
    // Copied after the encoder was opened, since opening it produces the setup data that the
    // header needs.
    if (const int error = avcodec_parameters_from_context(stream->codecpar, codec); error < 0)
        return failed("cannot describe the stream", error);
    av_dict_set(&container->metadata, video_genome_tag, latin1_to_utf8(genomes.lines).c_str(), 0);
    if (genomes.exact)
        av_dict_set(&container->metadata, video_exact_genome_tag, genomes.exact->c_str(), 0);
    AVDictionary* header_options = nullptr;
    // Without this flag the MP4 muxer writes only the tags it knows and would drop the genome
    // tags.
    if (!webm)
        av_dict_set(&header_options, "movflags", "use_metadata_tags", 0);
    const int header = avformat_write_header(container, &header_options);
    av_dict_free(&header_options);
    if (header < 0)
        return failed("cannot write the header", header);
    header_written = true;

    // av_frame_get_buffer works out the planes from these three fields, so they are set first.
    frame->format = codec->pix_fmt;
    frame->width = width;
    frame->height = height;
    if (const int error = av_frame_get_buffer(frame, 0); error < 0)
        return failed("cannot hold a frame", error);
    // The size stays the same; only RGB is turned into YUV with halved colour planes. The exact
    // rounding flags keep the result from depending on the processor's fast paths.
    scaler = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                            SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (!scaler)
        throw std::bad_alloc();
    return true;
}

// Writes every packet the encoder has ready (all of them, to the end, once
// it was told the frames are over).
bool video_writer::state::drain(bool to_the_end)
{
    for (;;) {
        const int got = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants more frames before it gives a packet, which is normal
        // while frames are added. After the end was signalled it is not expected and counts as a
        // failure below.
        if (got == AVERROR(EAGAIN) && !to_the_end)
            return true;
        if (got == AVERROR_EOF)
            return true;
        if (got < 0)
            return failed("cannot encode a frame", got);
        if (const auto duration = durations.find(packet->pts); duration != durations.end()) {
            packet->duration = duration->second;
            // Used entries are removed, so the map holds only frames whose packets are still to
            // come.
            durations.erase(duration);
        }
        // Packet times are in milliseconds until here. If the muxer had chosen 1/16000 s, a
        // duration of 40 would become 640.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // This call takes over the packet's data and leaves the packet blank, so it can be used
        // again in the next round without being cleared.
        if (const int error = av_interleaved_write_frame(container, packet); error < 0)
            return failed("cannot write a frame", error);
    }
}

video_writer::video_writer(whole_file& file, file_format format, int width, int height,
                           const carried_genomes& genomes)
    : state_(std::make_unique<state>(file))
{
    // The result is not looked at here: a failure shows in why() or in the file, and makes add and
    // finish return false.
    state_->open(format, width, height, genomes);
}

video_writer::~video_writer() = default;

// Converts the canvas and sends it to the encoder, then writes whatever packets are ready, which
// may be none. The canvas must have the size the writer was opened with, because the scaler was
// made for it.
bool video_writer::add(const raster_canvas& canvas, int milliseconds)
{
    state& s = *state_;
    if (!s.ok() || !s.file.stream())
        return false;
    // The encoder may still refer to the buffer of the last frame. This call gives the frame a new
    // buffer in that case, so that the conversion does not change a picture still being encoded.
    if (const int error = av_frame_make_writable(s.frame); error < 0)
        return s.failed("cannot hold a frame", error);
    const std::uint8_t* source[1] = {canvas.pixels()};
    const int stride[1] = {canvas.raster_width() * 3};
    sws_scale(s.scaler, source, stride, 0, canvas.raster_height(), s.frame->data, s.frame->linesize);
    // A frame starts where the one before it ended: durations of 40, 40 and 100 give starts of 0,
    // 40 and 80, and the next frame would start at 180.
    s.frame->pts = s.next_start;
    s.durations[s.next_start] = milliseconds;
    s.next_start += milliseconds;
    if (const int error = avcodec_send_frame(s.codec, s.frame); error < 0)
        return s.failed("cannot encode a frame", error);
    return s.drain(false);
}

bool video_writer::finish()
{
    state& s = *state_;
    if (!s.ok() || !s.file.stream())
        return false;
    // A null frame tells the encoder that no more will come, so that it gives out the packets it
    // held back. These must all be written before the trailer.
    if (const int error = avcodec_send_frame(s.codec, nullptr); error < 0)
        return s.failed("cannot end the stream", error);
    if (!s.drain(true))
        return false;
    if (const int error = av_write_trailer(s.container); error < 0)
        return s.failed("cannot end the file", error);
    avio_flush(s.io);
    // The flush can be the first write to fail, so the I/O context's error is checked after it,
    // together with the file's own state.
    return s.ok() && s.file.stream() && !s.io->error;
}

const std::string& video_writer::why() const { return state_->why; }
