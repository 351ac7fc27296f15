/*
 * Defines libwebp and libwebpmux functions as forwarders, with one table and one on_demand_library
 * object for each library. The tables stay apart because a function is looked up in the library
 * its wrapper macro names. Readiness needs both libraries, and webp_missing() asks them in the
 * same order as webp_ready(), so the reason matches the check that failed first.
 */
#include "export/libraries/webp_library.h"

#include "libraries/library_on_demand.h"

#include <webp/encode.h>
#include <webp/mux.h>

namespace {

// Both objects carry the name libwebp for messages; the file name tells them apart.
constinit on_demand_library webp{"libwebp.so.7", "libwebp"};
constinit on_demand_library webpmux{"libwebpmux.so.3", "libwebp"};

}  // namespace

// Every libwebp function the animation writer calls (the headers' inline
// ones call the Internal ones): result, name, parameters, arguments.
#define WEBP_FUNCTIONS(X) \
    X(int, WebPConfigInitInternal, (WebPConfig * config, WebPPreset preset, float quality, int version), \
      (config, preset, quality, version)) \
    X(int, WebPConfigLosslessPreset, (WebPConfig * config, int level), (config, level)) \
    X(void, WebPFree, (void* memory), (memory)) \
    X(void, WebPPictureFree, (WebPPicture * picture), (picture)) \
    X(int, WebPPictureImportRGB, (WebPPicture * picture, const uint8_t* rgb, int stride), (picture, rgb, stride)) \
    X(int, WebPPictureInitInternal, (WebPPicture * picture, int version), (picture, version))

// And libwebpmux's.
#define WEBPMUX_FUNCTIONS(X) \
    X(int, WebPAnimEncoderAdd, \
      (WebPAnimEncoder * encoder, struct WebPPicture* frame, int timestamp, const struct WebPConfig* config), \
      (encoder, frame, timestamp, config)) \
    X(int, WebPAnimEncoderAssemble, (WebPAnimEncoder * encoder, WebPData* data), (encoder, data)) \
    X(void, WebPAnimEncoderDelete, (WebPAnimEncoder * encoder), (encoder)) \
    X(WebPAnimEncoder*, WebPAnimEncoderNewInternal, \
      (int width, int height, const WebPAnimEncoderOptions* options, int version), \
      (width, height, options, version)) \
    X(int, WebPAnimEncoderOptionsInitInternal, (WebPAnimEncoderOptions * options, int version), (options, version)) \
    X(WebPMuxError, WebPMuxAssemble, (WebPMux * mux, WebPData* data), (mux, data)) \
    X(WebPMux*, WebPMuxCreateInternal, (const WebPData* data, int copy, int version), (data, copy, version)) \
    X(void, WebPMuxDelete, (WebPMux * mux), (mux)) \
    X(WebPMuxError, WebPMuxSetChunk, (WebPMux * mux, const char fourcc[4], const WebPData* data, int copy), \
      (mux, fourcc, data, copy))

// Each wrapper binds a table to its library, so an entry moved to the other table would be looked
// up in the wrong one.
#define WEBP_FORWARD(...) ON_DEMAND_FORWARD(webp, __VA_ARGS__)
#define WEBPMUX_FORWARD(...) ON_DEMAND_FORWARD(webpmux, __VA_ARGS__)
WEBP_FUNCTIONS(WEBP_FORWARD)
WEBPMUX_FUNCTIONS(WEBPMUX_FORWARD)

bool webp_ready()
{
    // The && stops at libwebp when that fails, leaving libwebpmux unasked. The result is kept for
    // the run.
    static const bool ready =
        webp.has({WEBP_FUNCTIONS(ON_DEMAND_NAME)}) && webpmux.has({WEBPMUX_FUNCTIONS(ON_DEMAND_NAME)});
    return ready;
}

std::string webp_missing()
{
    // Asks libwebp again, since webp_ready() keeps no record of which one failed. When libwebp has
    // everything, the fault is taken to lie with libwebpmux, so the answer means something only
    // after webp_ready() returned false.
    return webp.has({WEBP_FUNCTIONS(ON_DEMAND_NAME)}) ? webpmux.missing() : webp.missing();
}
