/*
 * Writes a picture as SVG or PDF through a cairo stream surface, and draws a genome record onto a
 * cairo context. Cairo hands its output to write_bytes, which passes it to file_, and only
 * finish() commits that file. Any other end, the destructor included, goes through abandon(),
 * which marks a still open file as failed.
 */
#include "export/vector_picture.h"

#include "export/cairo_canvas.h"
#include "export/cairo_library.h"
#include "lsystem/turtle.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <cerrno>

vector_file::vector_file(const std::string& path, vector_kind kind, double width, double height) : file_(path)
{
    if (!cairo_ready())
        file_.fail(ELIBACC);
    if (!file_.stream())
        return;
    if (kind == vector_kind::svg) {
        surface_ = cairo_svg_surface_create_for_stream(write_bytes, this, width, height);
        cairo_svg_surface_set_document_unit(surface_, CAIRO_SVG_UNIT_PX);
    } else {
        surface_ = cairo_pdf_surface_create_for_stream(write_bytes, this, width, height);
    }
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        abandon();
}

vector_file::~vector_file() { abandon(); }

cairo_status_t vector_file::write_bytes(void* closure, const unsigned char* data, unsigned int length)
{
    // The closure is the vector_file itself, so the object must stay at its address while the
    // surface exists.
    auto* self = static_cast<vector_file*>(closure);
    return self->file_.write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

bool vector_file::finish()
{
    if (!surface_) {
        abandon();
        return false;
    }
    // Finishing makes cairo write out what it still holds, so the status is read after it, to
    // catch a failed last write, and before the surface is destroyed.
    cairo_surface_finish(surface_);
    const bool finished = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    if (!finished)
        file_.fail(EIO);
    return file_.commit();
}

void vector_file::abandon()
{
    // Destroying an unfinished surface finishes it, which can still call write_bytes, so the
    // surface goes before the file is failed.
    if (surface_) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
    if (file_.stream())
        file_.fail();
}

void draw_vector_picture(const genome_record& record, cairo_t* context, int width, int height,
                         std::size_t path_limit, const std::function<void()>& on_stroke)
{
    cairo_save(context);
    cairo_rectangle(context, 0, 0, width, height);
    cairo_clip(context);
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    struct counting_canvas {
        cairo_canvas canvas;
        std::size_t path_limit;
        const std::function<void()>& on_stroke;
        void set_color(int r, int g, int b, int a) { canvas.set_color(r, g, b, a); }
        void stroke_segment(extended x0, extended y0, extended x1, extended y1, extended thickness,
                            bool circular_caps)
        {
            // Once paths() reaches path_limit nothing more is drawn, but on_stroke is still called
            // for the remaining segments, so a caller counting strokes sees them all.
            if (canvas.paths() < path_limit)
                canvas.stroke_segment(x0, y0, x1, y1, thickness, circular_caps);
            if (on_stroke)
                on_stroke();
        }
    } canvas{cairo_canvas(context, width, height), path_limit, on_stroke};
    draw_picture(record, width, height, canvas);
    cairo_restore(context);
}
