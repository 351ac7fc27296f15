/*
 * Draws one stroke list with several rasterisers, each keeping its raster and buffers from one
 * paint to the next. The threaded painter works in two passes over its members: threads first
 * trace outlines into runs, then, once all runs are done and the rows are cut, each job fills one
 * band of the common raster. The Cairo and AGG painters go stroke by stroke on the calling thread,
 * their library objects held behind a pointer to a type completed here.
 */
#include "bench/peers.h"

#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgb.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <span>

band_painter::band_painter(int width, int height, unsigned threads)
    : canvas_(width, height), threads_(threads), work_(0, height)
{
}

void band_painter::paint(const stroke_list& list)
{
    const int width = canvas_.raster_width(), height = canvas_.raster_height();
    const auto bands = static_cast<int>(threads_);
    // Every outline traced once, as the threaded painting step traces them
    // while it walks: the strokes in runs of traced_run_strokes, each taken
    // by whichever thread is free next (outlines differ in cost, and an
    // even share of the strokes left one thread tracing a third longer).
    const std::size_t strokes = list.strokes.size();
    // Rounded up so that a short last run counts: 130 strokes give (130 + 63) / 64 = 3 runs, of
    // 64, 64 and 2; an empty list gives none.
    const std::size_t runs = (strokes + traced_run_strokes - 1) / traced_run_strokes;
    // Only grows, which keeps the vectors' capacity. Entries past this painting's runs may still
    // hold an earlier picture's outlines, so the later loops go through a span cut to runs.
    if (traced_.size() < runs)
        traced_.resize(runs);
    std::atomic<std::size_t> next_run{0};
    const auto trace_runs = [&](int) {
        stroke_outline outline(width, height);
        // The atomic increment hands each run index to a single thread, so traced_[run] is filled
        // without a lock.
        for (std::size_t run = next_run++; run < runs; run = next_run++) {
            traced_run& into = traced_[run];
            into.vertices.clear();
            into.outlines.clear();
            const std::size_t end = std::min(strokes, (run + 1) * traced_run_strokes);
            for (std::size_t i = run * traced_run_strokes; i < end; ++i) {
                const bench_stroke& s = list.strokes[i];
                if (s.a == 0)
                    continue;
                const std::vector<subpixel>& contour = outline.trace(s.x0, s.y0, s.x1, s.y1, s.thickness, s.round);
                if (contour.empty())
                    continue;
                int top = INT_MAX, bottom = INT_MIN;
                for (const subpixel& v : contour) {
                    top = std::min(top, v.y);
                    bottom = std::max(bottom, v.y);
                }
                // The first vertex is an index taken before the insertion below, which may move
                // the vector's storage. Both rows are inclusive, and the shift rounds down.
                into.outlines.push_back({i, into.vertices.size(), contour.size(), top >> subpixel_shift,
                                         bottom >> subpixel_shift});
                into.vertices.insert(into.vertices.end(), contour.begin(), contour.end());
            }
        }
    };
    run_on_every_thread(trace_runs);
    // The rows cut into bands of about equal work, as the threaded painting
    // step cuts them.
    const std::span<const traced_run> traced(traced_.data(), runs);
    for (const traced_run& run : traced)
        for (const traced_outline& o : run.outlines) {
            const bench_stroke& s = list.strokes[o.stroke];
            work_.add(o.top, o.bottom, band_balance::stroke_pixels(s.x1 - s.x0, s.y1 - s.y0, s.thickness, s.round));
        }
    work_.cut(bands, edges_);
    work_.clear();
    const auto paint_band = [&](int band) {
        const int top = edges_[static_cast<std::size_t>(band)], end = edges_[static_cast<std::size_t>(band) + 1];
        // Paints straight into canvas_'s own rows from top on; the bands share no row, so the
        // threads need no lock.
        raster_canvas rows(width, height, top, end - top, canvas_.row_pixels(top));
        rows.clear(255, 255, 255);
        // Runs in order, and outlines in order within a run, give back the list order, which
        // overlapping translucent strokes need to blend alike in every band.
        for (const traced_run& run : traced)
            for (const traced_outline& o : run.outlines) {
                // bottom is inclusive but end is not: for a band of rows 100 to 199, outlines over
                // rows 90..99 or 200..210 are skipped, and one over 95..100 is painted.
                if (o.bottom < top || o.top >= end)
                    continue;
                const bench_stroke& s = list.strokes[o.stroke];
                rows.set_color(s.r, s.g, s.b, s.a);
                rows.fill_outline(std::span<const subpixel>(run.vertices.data() + o.first_vertex, o.vertex_count));
            }
    };
    run_on_every_thread(paint_band);
}

// job(i) for i = 0 .. threads - 1 at once, the calling thread taking 0 and
// the crew's helpers the others (the jobs of helpers that could not be
// started run here after).
void band_painter::run_on_every_thread(const std::function<void(int)>& job)
{
    // Helpers count from 0, jobs for them from 1. With 4 threads and only 2 helpers started, those
    // take jobs 1 and 2, and the caller takes 0 and then 3.
    const std::function<void(int)> helper_job = [&](int helper) { job(helper + 1); };
    const int started = crew_.start(static_cast<int>(threads_) - 1, helper_job);
    job(0);
    for (int i = started + 1; i < static_cast<int>(threads_); ++i)
        job(i);
    // The jobs refer to locals of paint and of this function, so neither may return while a helper
    // still runs.
    crew_.wait();
}

struct cairo_painter::cairo_state {
    cairo_surface_t* surface;
    cairo_t* cr;
};

cairo_painter::cairo_painter(int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    state_.reset(new cairo_state{surface, cairo_create(surface)});
    cairo_set_fill_rule(state_->cr, CAIRO_FILL_RULE_WINDING);
}

cairo_painter::~cairo_painter()
{
    cairo_destroy(state_->cr);
    cairo_surface_destroy(state_->surface);
}

void cairo_painter::paint(const stroke_list& list)
{
    cairo_t* cr = state_->cr;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const bench_stroke& s : list.strokes) {
        outline_polygon(s, outline_);
        cairo_set_source_rgba(cr, s.r / 255.0, s.g / 255.0, s.b / 255.0, s.a / 255.0);
        // Indexing the first point needs no check: outline_polygon gives at least two points, even
        // for a stroke of no length.
        cairo_move_to(cr, outline_[0].x, outline_[0].y);
        for (std::size_t i = 1; i < outline_.size(); ++i)
            cairo_line_to(cr, outline_[i].x, outline_[i].y);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_surface_flush(state_->surface);
}

// Members are built in the order declared, and each layer refers to the one before: rows to
// pixels, format to rows, renderer to format, solid to renderer. Reordering them would attach a
// layer to something not yet built.
struct agg_painter::agg_state {
    using base = agg::renderer_base<agg::pixfmt_rgb24>;
    std::vector<agg::int8u> pixels;
    agg::rendering_buffer rows;
    agg::pixfmt_rgb24 format;
    base renderer;
    agg::renderer_scanline_aa_solid<base> solid;
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_u8 scanline;
    agg::path_storage path;

    agg_state(int width, int height)
        : pixels(static_cast<std::size_t>(width) * height * 3), rows(pixels.data(), width, height, width * 3),
          format(rows), renderer(format), solid(renderer)
    {
    }
};

agg_painter::agg_painter(int width, int height) : state_(new agg_state(width, height)) {}

agg_painter::~agg_painter() = default;

void agg_painter::paint(const stroke_list& list)
{
    agg_state& st = *state_;
    st.renderer.clear(agg::rgba8(255, 255, 255));
    for (const bench_stroke& s : list.strokes) {
        // The path is reused, so without this every earlier segment would be stroked again.
        st.path.remove_all();
        st.path.move_to(s.x0, s.y0);
        st.path.line_to(s.x1, s.y1);
        agg::conv_stroke<agg::path_storage> outline(st.path);
        outline.width(s.thickness);
        outline.line_cap(s.round ? agg::round_cap : agg::butt_cap);
        st.rasterizer.reset();
        // The stroke's outline is generated while add_path reads it, so width and cap have to be
        // set by now.
        st.rasterizer.add_path(outline);
        st.solid.color(agg::rgba8(s.r, s.g, s.b, s.a));
        agg::render_scanlines(st.rasterizer, st.scanline, st.solid);
    }
}
