/*
 * Defines the giflib functions in GIF_FUNCTIONS as forwarders tied to one on_demand_library
 * object. The same table yields the list that gif_ready() checks, so the functions defined and the
 * functions checked cannot drift apart. A new giflib call needs only a new table entry, whose
 * signature must match gif_lib.h.
 */
#include "export/libraries/gif_library.h"

#include "libraries/library_on_demand.h"

#include <gif_lib.h>

namespace {

// constinit makes the compiler insist on constant initialization, so the object is usable even
// from code that runs before main.
constinit on_demand_library gif{"libgif.so.7", "giflib"};

}  // namespace

// Every giflib function the GIF writer calls: result, name, parameters, arguments.
#define GIF_FUNCTIONS(X) \
    X(int, EGifCloseFile, (GifFileType * file, int* error), (file, error)) \
    X(size_t, EGifGCBToExtension, (const GraphicsControlBlock* block, GifByteType* extension), (block, extension)) \
    X(GifFileType*, EGifOpen, (void* context, OutputFunc write, int* error), (context, write, error)) \
    X(int, EGifPutComment, (GifFileType * file, const char* comment), (file, comment)) \
    X(int, EGifPutExtension, (GifFileType * file, const int code, const int size, const void* extension), \
      (file, code, size, extension)) \
    X(int, EGifPutExtensionBlock, (GifFileType * file, const int size, const void* extension), \
      (file, size, extension)) \
    X(int, EGifPutExtensionLeader, (GifFileType * file, const int code), (file, code)) \
    X(int, EGifPutExtensionTrailer, (GifFileType * file), (file)) \
    X(int, EGifPutImageDesc, \
      (GifFileType * file, const int left, const int top, const int width, const int height, const bool interlace, \
       const ColorMapObject* colours), \
      (file, left, top, width, height, interlace, colours)) \
    X(int, EGifPutLine, (GifFileType * file, GifPixelType* line, int size), (file, line, size)) \
    X(int, EGifPutScreenDesc, \
      (GifFileType * file, const int width, const int height, const int resolution, const int background, \
       const ColorMapObject* colours), \
      (file, width, height, resolution, background, colours)) \
    X(void, EGifSetGifVersion, (GifFileType * file, const bool gif89), (file, gif89)) \
    X(void, GifFreeMapObject, (ColorMapObject * colours), (colours)) \
    X(ColorMapObject*, GifMakeMapObject, (int count, const GifColorType* colours), (count, colours)) \
    X(int, GifQuantizeBuffer, \
      (unsigned int width, unsigned int height, int* size, GifByteType* red, GifByteType* green, GifByteType* blue, \
       GifByteType* output, GifColorType* colours), \
      (width, height, size, red, green, blue, output, colours))

// The table's entries do not name a library, so this wrapper puts gif in front of the four
// arguments of each.
#define GIF_FORWARD(...) ON_DEMAND_FORWARD(gif, __VA_ARGS__)
GIF_FUNCTIONS(GIF_FORWARD)

bool gif_ready()
{
    // The static keeps the first answer for the whole run: a library installed later is not
    // noticed until the program restarts.
    static const bool ready = gif.has({GIF_FUNCTIONS(ON_DEMAND_NAME)});
    return ready;
}

std::string gif_missing() { return gif.missing(); }
