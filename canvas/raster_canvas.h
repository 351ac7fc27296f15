// raster_canvas.h - an RGB24 raster and the four drawing primitives.
//
// The raster is width x height pixels, 3 bytes each (red, green, blue), rows
// top to bottom with no gap (stride 3 x width); it is owned here, allocated
// once and left uninitialised until the first `clear`. Strokes are filled as
// anti-aliased polygons by AGG's scanline rasteriser: vertices truncated to
// 1/256 pixel, non-zero winding, coverage 0..255 through a linear gamma table.
// Coverage k blends fill colour c over old o as
//     ((c - o) * k * alpha + o * 65536) >> 16,
// so even an opaque full pixel moves only 65025/65536 of the way.
//
// Bad geometry is absorbed: a stroke with a non-finite number is skipped, cap
// loops always end (at most max_cap_vertices per cap), and an outline
// reaching far outside the raster is clipped in floating point before it is
// rasterised, which leaves every pixel inside the raster as it would be.
// Clipped or not, an outline is convex and lies within that frame, so its
// cell count stays far below the point where AGG would drop cells.
// This is a plain object; no toolkit is involved.
#pragma once

#include "canvas/coverage_cells.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

struct rgba8 {
    std::uint8_t r, g, b, a;
};

class raster_canvas {
public:
    // Throws std::bad_alloc when the raster cannot be allocated.
    raster_canvas(int width, int height);
    raster_canvas(const raster_canvas&) = delete;
    raster_canvas& operator=(const raster_canvas&) = delete;

    int raster_width() const { return width_; }
    int raster_height() const { return height_; }
    const std::uint8_t* pixels() const { return pixels_.get(); }
    std::uint8_t* pixels() { return pixels_.get(); }
    rgba8 fill_color() const { return fill_color_; }

    // The low 8 bits of each become the fill colour; draws nothing.
    void set_color(int r, int g, int b, int a);
    // Every pixel becomes (r, g, b); any pending path is dropped.
    void clear(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // Fills the segment thickened to `thickness` pixels, with square ends or
    // half-disc ends of that diameter, in the fill colour.
    void stroke_segment(long double x0, long double y0, long double x1, long double y1, long double thickness,
                        bool circular_caps);
    // Fills the pending path with the fill colour and empties it.
    void render();
    // Frees the working storage that strokes grew (up to 8 bytes per pixel
    // of the largest stroke's box); call it when a picture is done. Drawing
    // goes on as before, growing it again.
    void release_scratch();

    static constexpr int max_cap_vertices = 16384;

private:
    struct point {
        long double x, y;
    };
    struct subpixel {
        int x, y;
    };
    // The cosines and sines of the last cap angles, and what they came from.
    struct cap_angles {
        struct direction {
            double cos, sin;
        };
        long double a = std::numeric_limits<long double>::quiet_NaN();
        long double step = std::numeric_limits<long double>::quiet_NaN();
        std::vector<direction> start;
        std::vector<direction> end;
    };
    template <class Add>
    void trace_outline(long double x0, long double y0, long double x1, long double y1, long double thickness,
                       bool circular_caps, long double r, long double ox, long double oy, long double dx,
                       long double dy, Add&& add);
    // Whether every vertex of an outline whose end points have the
    // coordinates a0, a1 on one axis, and that reaches no farther than
    // `reach` from them, truncates to one 1/256 value on that axis.
    static bool on_one_subpixel_line(long double a0, long double a1, long double reach);
    // The long double outline, checked and clipped if need be, into the
    // contour of 1/256 vertices.
    void add_outline_to_path();
    // The contour of 1/256 vertices, closed, into the cells.
    void add_contour_to_path();
    void prefetch_pixels(int min_x, int min_y, int max_x, int max_y) const;

    int width_;
    int height_;
    std::unique_ptr<std::uint8_t[]> pixels_;
    coverage_cells cells_;  // the pending path, as cells
    rgba8 fill_color_{0, 0, 0, 0};
    std::vector<point> outline_;
    std::vector<point> clipped_;
    std::vector<subpixel> subpixels_;
    cap_angles caps_;
};
