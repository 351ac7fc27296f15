// reference_canvas.h - the plain canvas that the fast one must match.
//
// This is raster_canvas as it was before any speed work: AGG's stock
// scanline rasteriser, its cell sorting and scanline container, and a simple
// span loop. It is kept unchanged so that every optimisation of
// raster_canvas can be checked against it pixel for pixel (the differential
// test and the benchmarks' pre-timing check). Do not optimise it.
//
// The raster is width x height pixels, 3 bytes each (red, green, blue), rows
// top to bottom with no gap. Vertices are truncated to 1/256 pixel,
// non-zero winding, coverage 0..255 through a linear gamma table. Coverage k
// blends fill colour c over old o as ((c - o) * k * alpha + o * 65536) >> 16.
// Outlines reaching far outside the raster are clipped in floating point
// first; non-finite strokes are skipped; cap loops are bounded.
#pragma once

#include "raster/raster_canvas.h"  // rgba8

#include <agg_rasterizer_scanline_aa.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <cstdint>
#include <memory>
#include <vector>

class reference_canvas {
public:
    // Throws std::bad_alloc when the raster cannot be allocated.
    reference_canvas(int width, int height);
    reference_canvas(const reference_canvas&) = delete;
    reference_canvas& operator=(const reference_canvas&) = delete;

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

    static constexpr int max_cap_vertices = 16384;

private:
    struct point {
        long double x, y;
    };
    void add_outline_to_path();

    int width_;
    int height_;
    std::unique_ptr<std::uint8_t[]> pixels_;
    agg::rendering_buffer rows_;
    agg::rasterizer_scanline_aa<> rasterizer_;
    agg::scanline_u8 scanline_;
    rgba8 fill_color_{0, 0, 0, 0};
    std::vector<point> outline_;
    std::vector<point> clipped_;
};
