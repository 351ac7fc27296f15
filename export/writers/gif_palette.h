// gif_palette.h - one 256-colour palette for every frame of a GIF growth.
//
// The palette is made once, from the growth's last frame (the whole
// picture): giflib's median cut (GifQuantizeBuffer, on 5 bits a channel)
// chooses the colours, and each is then moved to the mean of the picture's
// pixels it stands for, so a white background stays exactly white. Every
// frame is then mapped pixel by pixel to the nearest colour (least squared
// RGB distance), so a pixel that does not change between frames keeps its
// index and later frames need only their changed rectangle. Nearest
// colours are remembered per RGB value (a table of 2^24 entries, touched
// only where used).
#pragma once

#include "raster/raster_canvas.h"

#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

class gif_palette {
public:
    // The palette of `picture` (a whole raster). Throws std::bad_alloc when
    // memory runs out.
    explicit gif_palette(const raster_canvas& picture);

    // 256 colours (unused ones black), as GifMakeMapObject takes them.
    const GifColorType* colours() const { return colours_.data(); }
    static constexpr int size = 256;

    // The index of the colour nearest (r, g, b).
    std::uint8_t index_of(std::uint8_t r, std::uint8_t g, std::uint8_t b);

private:
    std::array<GifColorType, size> colours_{};
    int used_ = 0;  // colours the median cut gave
    // Per RGB value: 0 unknown, else index + 1.
    std::unique_ptr<std::uint16_t, decltype(&std::free)> nearest_{nullptr, &std::free};
};
