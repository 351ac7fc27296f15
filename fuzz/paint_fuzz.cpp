// paint_fuzz.cpp - painting any genome in a small image cell.
//
// Input: two bytes, then the genome text. The low five bits of each choose
// the cell's width and height (1 to 32 pixels, so wide, tall and square
// cells all come up), the high bit of the first the number of painting
// threads (2 or 3), the high three bits of the second the painting budget
// (2^9 to 2^16 units: from a stroke or two to some 40 strokes over a whole
// 32 x 32 cell, so that the budget's cut comes up often and no input paints
// for long). For the same reasons the expansion is cut at 64 bytes
// per input byte instead of expansion_cap. The record is expanded, measured
// and painted as a gallery cell's is. Its raster must be byte for byte what
// the plain reference canvas paints from the same record and what the
// threaded painting step paints, and a picture whose expanded text holds no
// "*" must come out as the plain white background.
#include "fuzz/fuzz_target.h"
#include "lsystem/turtle.h"
#include "raster/paint_record.h"
#include "reference/reference_canvas.h"

#include <algorithm>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int width = 1 + data[0] % 32;
    const int height = 1 + data[1] % 32;
    const unsigned threads = 2 + (data[0] >> 7);
    const std::uint64_t budget = std::uint64_t{1} << (9 + (data[1] >> 5));
    genome_record record(std::string(reinterpret_cast<const char*>(data + 2), size - 2), unexpanded);
    record.expand(nullptr, 64 * size);
    raster_canvas canvas(width, height);
    paint_record(record, canvas, 255, 1, nullptr, budget);
    reference_canvas reference(width, height);
    reference.clear(255, 255, 255);
    draw_picture(record, width, height, reference, budget);
    const std::size_t raster_bytes = static_cast<std::size_t>(width) * height * 3;
    fuzz_require(std::memcmp(canvas.pixels(), reference.pixels(), raster_bytes) == 0,
                 "the picture matches the reference canvas");
    raster_canvas threaded(width, height);
    paint_record(record, threaded, 255, threads, nullptr, budget);
    fuzz_require(std::memcmp(canvas.pixels(), threaded.pixels(), raster_bytes) == 0,
                 "threads paint the picture one thread paints");
    if (record.expanded.find('*') == std::string::npos) {
        const std::uint8_t* pixels = canvas.pixels();
        fuzz_require(std::all_of(pixels, pixels + raster_bytes, [](std::uint8_t byte) { return byte == 255; }),
                     "a picture without strokes is plain white");
    }
    return 0;
}
