// subpixel.h - the 1/256-pixel grid that every stroke's outline lies on.
//
// A coordinate v (pixels) becomes the integer part of v * subpixel_scale,
// truncated toward zero; the rasteriser, the vector files and the AGG
// reference all take vertices on this grid. A vertex's pixel is
// x >> subpixel_shift and its place inside that pixel x & subpixel_mask.
// The scale is a power of two, so scaling by it and dividing by it are
// exact in every floating type.
//
// Usage:
//     const subpixel v{static_cast<int>(x * subpixel_scale), ...};
//     const int column = v.x >> subpixel_shift;
//     const subpixel_box box = box_of(contour);
#pragma once

#include <algorithm>
#include <climits>
#include <span>

inline constexpr int subpixel_shift = 8;
inline constexpr int subpixel_scale = 1 << subpixel_shift;
inline constexpr int subpixel_mask = subpixel_scale - 1;

// A vertex on the grid, in 1/256 pixel.
struct subpixel {
    int x, y;
};

// The smallest box holding some vertices, in 1/256 pixel.
struct subpixel_box {
    int min_x, min_y, max_x, max_y;
};

// The box of `vertices` (at least one).
inline subpixel_box box_of(std::span<const subpixel> vertices)
{
    subpixel_box box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const subpixel& v : vertices) {
        box.min_x = std::min(box.min_x, v.x);
        box.min_y = std::min(box.min_y, v.y);
        box.max_x = std::max(box.max_x, v.x);
        box.max_y = std::max(box.max_y, v.y);
    }
    return box;
}
