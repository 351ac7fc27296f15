#include "export/vector_picture.h"

#include "export/cairo_canvas.h"
#include "lsystem/turtle.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

vector_file::vector_file(const std::string& path, vector_kind kind, double width, double height) : path_(path)
{
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_)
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

vector_file::~vector_file()
{
    if (file_)
        abandon();
}

cairo_status_t vector_file::write_bytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* self = static_cast<vector_file*>(closure);
    if (std::fwrite(data, 1, length, self->file_) != length) {
        self->write_failed_ = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

bool vector_file::finish()
{
    if (!surface_) {
        abandon();
        return false;
    }
    cairo_surface_finish(surface_);
    bool ok = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && !write_failed_;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    ok = std::fflush(file_) == 0 && ok;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok)
        std::remove(path_.c_str());
    return ok;
}

void vector_file::abandon()
{
    if (surface_) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
        std::remove(path_.c_str());
    }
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
            if (canvas.paths() < path_limit)
                canvas.stroke_segment(x0, y0, x1, y1, thickness, circular_caps);
            if (on_stroke)
                on_stroke();
        }
    } canvas{cairo_canvas(context, width, height), path_limit, on_stroke};
    draw_picture(record, width, height, canvas);
    cairo_restore(context);
}
