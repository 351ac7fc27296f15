/*
 * Streams Cairo's SVG or PDF output into a whole_file and paints single records as vector strokes.
 * Cairo hands its bytes to write_bytes, which passes them on, or for an SVG first holds them until
 * the genome metadata can be inserted. A caller constructs a vector_file, draws on its surface and
 * calls finish; without that, the destructor abandons the file. draw_vector_picture needs only a
 * Cairo context, so it can draw on other surfaces too.
 */
#include "export/writers/vector_picture.h"

#include "export/libraries/cairo_library.h"
#include "export/readers/pdf_genome.h"
#include "export/readers/svg_genome.h"
#include "export/writers/cairo_canvas.h"
#include "lsystem/turtle.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <cerrno>

namespace {

// Bytes of an SVG's start that may go by without its <svg> start tag.
constexpr std::size_t svg_head_bound = std::size_t{1} << 16;

}  // namespace

vector_file::vector_file(const std::string& path, vector_kind kind, double width, double height,
                         const carried_genomes& genomes)
    : file_(path)
{
    // Recorded as a failure of the file, so that a missing Cairo and a file that could not be
    // created both leave through the next test, with the reason in why().
    if (!cairo_ready())
        file_.fail(ELIBACC);
    if (!file_.stream())
        return;
    if (kind == vector_kind::svg) {
        surface_ = cairo_svg_surface_create_for_stream(write_bytes, this, width, height);
        cairo_svg_surface_set_document_unit(surface_, CAIRO_SVG_UNIT_PX);
        svg_metadata_ = svg_genome_metadata(genomes);
    } else {
        surface_ = cairo_pdf_surface_create_for_stream(write_bytes, this, width, height);
        set_pdf_genome_metadata(surface_, genomes);
    }
    // Cairo's create functions return a surface in an error state, not null, so the status has to
    // be asked for.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        abandon();
}

vector_file::~vector_file() { abandon(); }

// Cairo calls this with the vector_file as closure. Metadata that is not empty means the SVG's
// start tag is still to come. An error returned here ends up in the surface's status, where finish
// finds it.
cairo_status_t vector_file::write_bytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* self = static_cast<vector_file*>(closure);
    const bool written = self->svg_metadata_.empty() ? self->file_.write(data, length)
                                                     : self->write_svg_head(data, length);
    return written ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Holds the bytes until the <svg> start tag is whole, then writes them with
// the metadata after the tag.
bool vector_file::write_svg_head(const unsigned char* data, unsigned int length)
{
    svg_head_.append(reinterpret_cast<const char*>(data), length);
    const std::size_t tag_end = svg_start_tag_end(svg_head_);
    if (tag_end == std::string::npos) {
        // The tag may arrive split over several calls, so an incomplete head is no failure yet. It
        // becomes one when more than 65536 bytes are held without a whole tag.
        if (svg_head_.size() <= svg_head_bound)
            return true;
        file_.fail(EIO);  // not the SVG Cairo writes: it could not carry its genome
        return false;
    }
    const bool written = file_.write(svg_head_.data(), tag_end) &&
                         file_.write(svg_metadata_.data(), svg_metadata_.size()) &&
                         file_.write(svg_head_.data() + tag_end, svg_head_.size() - tag_end);
    // Empty metadata sends later bytes straight to the file and tells finish that the head went
    // out.
    svg_metadata_.clear();
    svg_head_.clear();
    return written;
}

bool vector_file::finish()
{
    if (!surface_) {
        abandon();
        return false;
    }
    // Finishing sends Cairo's remaining bytes through write_bytes, so the status and the metadata
    // can be judged only after it.
    cairo_surface_finish(surface_);
    const bool finished = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && svg_metadata_.empty();
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    if (!finished)
        file_.fail(EIO);
    return file_.commit();
}

void vector_file::abandon()
{
    // Destroying an unfinished surface can still call write_bytes, which uses file_ and the held
    // strings. It is therefore done while these members exist, and before the file is failed.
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
    // Strokes can run past the picture's edge. The clip keeps them inside, and the final restore
    // lifts it for the caller.
    cairo_rectangle(context, 0, 0, width, height);
    cairo_clip(context);
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    // Passes the turtle's strokes on to the Cairo canvas until its path count reaches the limit.
    // Later strokes are not drawn but still reach on_stroke, so its calls do not depend on the
    // limit.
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
