// peers.h - the same stroke list drawn by four renderers.
//
// Each painter owns a size-fixed raster, clears it to white and draws a
// stroke list into it:
// - florama_painter: raster_canvas, the program's own canvas, on one thread;
// - band_painter: the same raster painted by several threads as the
//   threaded painting step paints it: each outline traced once (runs of
//   strokes shared out as threads come free), then each thread through a
//   band canvas over its own rows, the rows cut by the strokes' work, on
//   helpers kept from painting to painting;
// - reference_painter: reference_canvas, the plain canvas it must match;
// - cairo_painter: a Cairo image surface filling the same outline polygons
//   with the same colours (non-zero winding, default antialiasing);
// - agg_painter: what a user of AGG would write: agg::conv_stroke of the
//   two-point segment (round or butt caps), rasterizer_scanline_aa,
//   renderer_scanline_aa_solid over pixfmt_rgb24.
// The peers exist only here; the program links neither Cairo nor conv_stroke.
#pragma once

#include "bench/workloads.h"
#include "raster/band_balance.h"
#include "raster/band_crew.h"
#include "raster/raster_canvas.h"
#include "reference/reference_canvas.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Our canvas, or the plain reference one, painting a stroke list on white.
template <class Canvas>
class canvas_painter {
public:
    canvas_painter(int width, int height) : canvas_(width, height) {}
    void paint(const stroke_list& list)
    {
        canvas_.clear(255, 255, 255);
        for (const bench_stroke& s : list.strokes) {
            canvas_.set_color(s.r, s.g, s.b, s.a);
            canvas_.stroke_segment(s.x0, s.y0, s.x1, s.y1, s.thickness, s.round);
        }
    }
    const Canvas& canvas() const { return canvas_; }

private:
    Canvas canvas_;
};

using florama_painter = canvas_painter<raster_canvas>;
using reference_painter = canvas_painter<reference_canvas>;

class band_painter {
public:
    band_painter(int width, int height, unsigned threads);
    void paint(const stroke_list& list);
    const raster_canvas& canvas() const { return canvas_; }

private:
    // The outline of list stroke `stroke`: vertex_count vertices from
    // first_vertex in its run's vertices, reaching rows top .. bottom.
    struct traced_outline {
        std::size_t stroke, first_vertex, vertex_count;
        int top, bottom;
    };
    struct traced_run {
        std::vector<subpixel> vertices;
        std::vector<traced_outline> outlines;
    };
    void run_on_every_thread(const std::function<void(int)>& job);

    static constexpr std::size_t traced_run_strokes = 64;

    raster_canvas canvas_;
    unsigned threads_;
    band_crew crew_;
    band_balance work_;
    std::vector<int> edges_;
    std::vector<traced_run> traced_;  // the strokes' runs, in order
};

class cairo_painter {
public:
    cairo_painter(int width, int height);
    ~cairo_painter();
    cairo_painter(const cairo_painter&) = delete;
    cairo_painter& operator=(const cairo_painter&) = delete;
    void paint(const stroke_list& list);

private:
    struct cairo_state;
    std::unique_ptr<cairo_state> state_;
    std::vector<outline_point> outline_;
};

class agg_painter {
public:
    agg_painter(int width, int height);
    ~agg_painter();
    agg_painter(const agg_painter&) = delete;
    agg_painter& operator=(const agg_painter&) = delete;
    void paint(const stroke_list& list);

private:
    struct agg_state;
    std::unique_ptr<agg_state> state_;
};
