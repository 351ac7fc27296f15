// cairo_canvas.h - the drawing primitives on a Cairo context, for vector files.
//
// Takes the same calls as the raster canvas (set_color, stroke_segment) and
// fills, for each stroke, one path of exactly the outline the raster fills
// (stroke_outline.h: the same 1/256-pixel vertices, caps included), in the
// fill colour with opacity alpha / 255, non-zero winding. Strokes with alpha
// 0 and strokes whose outline is empty or encloses no area are skipped: the
// raster changes no pixel for them.
// Cairo keeps path coordinates in 1/256 units too, so the vertices reach the
// file unchanged. The context and its surface belong to the caller; the
// canvas only draws on it, in the context's current user space.
#pragma once

#include "geometry/stroke_outline.h"

#include <cairo.h>

#include <cstdint>

class cairo_canvas {
public:
    // Draws strokes of a width x height picture on `context` (not owned).
    cairo_canvas(cairo_t* context, int width, int height) : context_(context), outline_(width, height) {}

    // The low 8 bits of each become the fill colour; draws nothing.
    void set_color(int r, int g, int b, int a);
    // Fills the stroke's outline as one path in the fill colour.
    void stroke_segment(extended x0, extended y0, extended x1, extended y1, extended thickness,
                        bool circular_caps);
    // How many paths have been filled so far.
    std::uint64_t paths() const { return paths_; }

private:
    cairo_t* context_;
    stroke_outline outline_;
    std::uint8_t r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    std::uint64_t paths_ = 0;
};
