// raster_canvas.h - an RGB24 raster and the four drawing primitives.
//
// The raster is width x height pixels, 3 bytes each (red, green, blue), rows
// top to bottom with no gap (stride 3 x width); it is owned here, allocated
// once (large_block.h) and left uninitialised until the first `clear`. A canvas may also hold
// only a band of a picture's rows: it is then drawn on with the picture's
// coordinates and its pixels are exactly those rows of the whole picture, so
// bands painted apart (on other threads, or one after another to bound
// memory) join into the one-piece raster byte for byte. A band may also
// paint straight into rows that another canvas owns, so threads can share
// one picture's raster, each writing only its own rows.
// Strokes are filled as anti-aliased polygons (stroke_outline.h) through the
// coverage cells of coverage_cells.h, which give exactly the coverage of
// AGG 2.6's scanline rasteriser: non-zero winding, coverage 0..255 through a
// linear gamma table.
// Coverage k blends fill colour c over old o as
//     ((c - o) * k * alpha + o * 65536) >> 16,
// so even an opaque full pixel moves only 65025/65536 of the way.
//
// Bad geometry is absorbed as stroke_outline.h tells: an outline is convex
// and lies within its clip frame, so its cell count stays far below the
// point where AGG's rasteriser would drop cells (coverage_cells.h).
// This is a plain object; no toolkit is involved.
#pragma once

#include "geometry/stroke_outline.h"
#include "memory/large_block.h"
#include "raster/coverage_cells.h"

#include <cstdint>
#include <memory>
#include <span>

struct rgba8 {
    std::uint8_t r, g, b, a;
};

class raster_canvas {
public:
    // The whole width x height picture. Throws std::bad_alloc when the
    // raster cannot be allocated.
    raster_canvas(int width, int height);
    // Rows band_top .. band_top + band_rows - 1 of a width x height picture
    // (0 <= band_top, band_top + band_rows <= height).
    raster_canvas(int width, int height, int band_top, int band_rows);
    // The same band, painting into `rows` (band_rows x 3 x width bytes that
    // the caller owns and keeps alive and unshared while this canvas draws).
    raster_canvas(int width, int height, int band_top, int band_rows, std::uint8_t* rows);
    // A band canvas painting into its caller's rows moves to rows
    // band_top .. band_top + band_rows - 1, painting into `rows` as the
    // constructor above does, and keeps its working storage. Nothing may be
    // pending.
    void move_band(int band_top, int band_rows, std::uint8_t* rows);
    raster_canvas(const raster_canvas&) = delete;
    raster_canvas& operator=(const raster_canvas&) = delete;

    // The picture's size; the raster holds band_rows() of its rows.
    int raster_width() const { return width_; }
    int raster_height() const { return height_; }
    int band_top() const { return band_top_; }
    int band_rows() const { return band_rows_; }
    const std::uint8_t* pixels() const { return pixels_; }
    std::uint8_t* pixels() { return pixels_; }
    // The first byte of picture row y, which the band holds.
    std::uint8_t* row_pixels(int y) const
    {
        return pixels_ + static_cast<std::size_t>(y - band_top_) * 3 * static_cast<std::size_t>(width_);
    }
    rgba8 fill_color() const { return fill_color_; }

    // The low 8 bits of each become the fill colour; draws nothing.
    void set_color(int r, int g, int b, int a);
    // Every pixel of the band becomes (r, g, b); any pending path is dropped.
    void clear(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // Fills the segment thickened to `thickness` pixels, with square ends or
    // half-disc ends of that diameter, in the fill colour.
    void stroke_segment(extended x0, extended y0, extended x1, extended y1, extended thickness,
                        bool circular_caps);
    // Fills a stroke's outline as stroke_segment traced it (stroke_outline.h,
    // traced for this picture's size; not empty) in the fill colour.
    void fill_outline(std::span<const subpixel> contour);
    // Fills the pending path with the fill colour and empties it.
    void render();
    // Frees the working storage that strokes grew (up to 4 bytes per pixel
    // of the largest stroke's box, and the calling thread's outline storage,
    // stroke_outline.h); call it when a picture is done. Drawing goes on as
    // before, growing it again.
    void release_scratch();

private:
    // A closed contour of 1/256 vertices, whose box is `box`, into the
    // cells.
    void add_contour_to_path(std::span<const subpixel> contour, const subpixel_box& box);
    void prefetch_pixels(int min_x, int min_y, int max_x, int max_y) const;
    // Whether a stroke reaching `reach` pixels beyond its end points' rows
    // misses every row of the band.
    bool misses_band(extended y0, extended y1, extended reach) const;

    int width_;
    int height_;
    int band_top_;
    int band_rows_;
    std::unique_ptr<large_block> owned_pixels_;  // empty when the rows belong to the caller
    std::uint8_t* pixels_;
    coverage_cells cells_;  // the pending path, as cells
    rgba8 fill_color_{0, 0, 0, 0};
    stroke_outline outline_;
};
