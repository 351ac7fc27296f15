/*
 * Keeps a running clock in milliseconds while frames go into libwebp's encoder, then wraps the
 * encoded result in a mux to attach the genome data. Frames must be added in display order, since
 * each starts where the previous durations end. The finishing step comes last and hands the
 * complete file over in one write.
 */
#include "export/writers/webp_animation.h"

#include "export/readers/webp_genome.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>
#include <new>

namespace {

// The lossless effort: 0 (fastest) to 9 (smallest). Level 1 encodes
// markedly faster than libwebp's default, with files a few per cent larger
// (docs/performance.md).
constexpr int lossless_level = 1;

// Initialised empty, so clearing it is valid even when an early return leaves it unfilled.
struct webp_data_holder {
    WebPData data;
    webp_data_holder() { WebPDataInit(&data); }
    ~webp_data_holder() { WebPDataClear(&data); }
};

}  // namespace

webp_animation_writer::webp_animation_writer(int width, int height) : width_(width), height_(height)
{
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options))
        throw std::bad_alloc();
    options.anim_params.loop_count = 0;
    options.anim_params.bgcolor = 0xFFFFFFFF;
    encoder_ = WebPAnimEncoderNew(width, height, &options);
    if (!encoder_)
        throw std::bad_alloc();
}

webp_animation_writer::~webp_animation_writer() { WebPAnimEncoderDelete(encoder_); }

bool webp_animation_writer::add(const raster_canvas& frame, int milliseconds)
{
    WebPConfig config;
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, lossless_level))
        return false;
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return false;
    // Must be set before the import: otherwise the pixels would be converted to YUV, losing colour
    // detail.
    picture.use_argb = 1;
    picture.width = width_;
    picture.height = height_;
    const bool added = WebPPictureImportRGB(&picture, frame.pixels(), 3 * width_) &&
                       WebPAnimEncoderAdd(encoder_, &picture, timestamp_, &config);
    WebPPictureFree(&picture);
    timestamp_ += milliseconds;
    return added;
}

bool webp_animation_writer::finish(const carried_genomes& genomes, whole_file& file)
{
    webp_data_holder animation, assembled;
    // The null frame marks the end time, which gives the last frame its duration: frames of 100,
    // 100 and 500 ms start at 0, 100 and 200, and this call passes 700.
    if (!WebPAnimEncoderAdd(encoder_, nullptr, timestamp_, nullptr) ||
        !WebPAnimEncoderAssemble(encoder_, &animation.data))
        return false;
    // With 0 the mux borrows the bytes of animation, which is declared earlier and so outlives it.
    const std::unique_ptr<WebPMux, void (*)(WebPMux*)> mux(WebPMuxCreate(&animation.data, 0), WebPMuxDelete);
    if (!mux)
        return false;
    const std::string chunk_bytes = webp_genome_chunk_bytes(genomes);
    const WebPData chunk{reinterpret_cast<const std::uint8_t*>(chunk_bytes.data()), chunk_bytes.size()};
    if ((!chunk_bytes.empty() && WebPMuxSetChunk(mux.get(), webp_genome_chunk, &chunk, 1) != WEBP_MUX_OK) ||
        WebPMuxAssemble(mux.get(), &assembled.data) != WEBP_MUX_OK)
        return false;
    return file.write(assembled.data.bytes, assembled.data.size);
}
