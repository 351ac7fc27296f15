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
#include <cmath>
#include <functional>

band_painter::band_painter(int width, int height, unsigned threads)
    : canvas_(width, height), threads_(threads), work_(0, height)
{
}

void band_painter::paint(const stroke_list& list)
{
    const int width = canvas_.raster_width(), height = canvas_.raster_height();
    // The rows cut into bands of about equal work, as the threaded painting
    // step cuts them, by the rows each stroke may reach.
    for (const bench_stroke& s : list.strokes) {
        const double reach = std::fabs(s.thickness) * 0.5 + 1;
        const double low = std::clamp(std::min(s.y0, s.y1) - reach, -1.0, static_cast<double>(height));
        const double high = std::clamp(std::max(s.y0, s.y1) + reach, -1.0, static_cast<double>(height));
        work_.add(static_cast<int>(std::floor(low)), static_cast<int>(std::floor(high)),
                  band_balance::stroke_pixels(s.x1 - s.x0, s.y1 - s.y0, s.thickness, s.round));
    }
    work_.cut(static_cast<int>(threads_), edges_);
    work_.clear();
    const std::function<void(int)> paint_band = [&](int band) {
        const int top = edges_[static_cast<std::size_t>(band)], end = edges_[static_cast<std::size_t>(band) + 1];
        raster_canvas rows(width, height, top, end - top, canvas_.row_pixels(top));
        rows.clear(255, 255, 255);
        for (const bench_stroke& s : list.strokes) {
            rows.set_color(s.r, s.g, s.b, s.a);
            rows.stroke_segment(s.x0, s.y0, s.x1, s.y1, s.thickness, s.round);
        }
    };
    // The helpers are kept from painting to painting, as the program keeps
    // its crew.
    const std::function<void(int)> helper_paints = [&](int helper) { paint_band(helper + 1); };
    const int started = crew_.start(static_cast<int>(threads_) - 1, helper_paints);
    paint_band(0);
    for (int band = started + 1; band < static_cast<int>(threads_); ++band)
        paint_band(band);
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
        cairo_move_to(cr, outline_[0].x, outline_[0].y);
        for (std::size_t i = 1; i < outline_.size(); ++i)
            cairo_line_to(cr, outline_[i].x, outline_[i].y);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_surface_flush(state_->surface);
}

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
        st.path.remove_all();
        st.path.move_to(s.x0, s.y0);
        st.path.line_to(s.x1, s.y1);
        agg::conv_stroke<agg::path_storage> outline(st.path);
        outline.width(s.thickness);
        outline.line_cap(s.round ? agg::round_cap : agg::butt_cap);
        st.rasterizer.reset();
        st.rasterizer.add_path(outline);
        st.solid.color(agg::rgba8(s.r, s.g, s.b, s.a));
        agg::render_scanlines(st.rasterizer, st.scanline, st.solid);
    }
}
