// paint_fuzz.cpp - painting any genome in a small image cell.
//
// Input: two bytes choosing the cell's width and height (1 to 32 pixels, so
// wide, tall and square cells all come up), then the genome text. The
// record is expanded, measured and painted exactly as a gallery cell's is.
// Its raster must be byte for byte what the plain reference canvas paints
// from the same record, and a picture whose expanded text holds no "*" must
// come out as the plain white background.
#include "canvas/paint_record.h"
#include "fuzz/fuzz_target.h"
#include "lsystem/turtle.h"
#include "tests/reference_canvas.h"

#include <algorithm>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int width = 1 + data[0] % 32;
    const int height = 1 + data[1] % 32;
    raster_canvas canvas(width, height);
    genome_record record(nullptr, std::string(reinterpret_cast<const char*>(data + 2), size - 2));
    paint_record(record, canvas);
    reference_canvas reference(width, height);
    reference.clear(255, 255, 255);
    draw_picture(record, width, height, reference);
    fuzz_require(std::memcmp(canvas.pixels(), reference.pixels(), static_cast<std::size_t>(width) * height * 3) == 0,
                 "the picture matches the reference canvas");
    if (record.expanded.find('*') == std::string::npos) {
        const std::uint8_t* pixels = canvas.pixels();
        fuzz_require(std::all_of(pixels, pixels + width * height * 3, [](std::uint8_t byte) { return byte == 255; }),
                     "a picture without strokes is plain white");
    }
    return 0;
}
