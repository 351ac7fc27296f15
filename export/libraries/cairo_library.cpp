/*
 * Routes the Cairo calls of the program through one on-demand library object instead of relying on
 * each function separately. A single list holds every function's result, name, parameters and
 * arguments, and is expanded twice: once into the forwards, once into the names that the readiness
 * check asks for. A function added to the list therefore takes part in both, and the two cannot
 * drift apart. The Cairo headers supply the types that the list uses.
 */
#include "export/libraries/cairo_library.h"

#include "libraries/library_on_demand.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

namespace {

// With constinit the object is initialised at compile time or the build fails, so code running
// during the start-up of other static objects cannot find it unconstructed.
constinit on_demand_library cairo{"libcairo.so.2", "Cairo"};

}  // namespace

// Every Cairo function the export code (and florama-tool's family trees) calls: result, name, parameters,
// arguments.
#define CAIRO_FUNCTIONS(X) \
    X(void, cairo_clip, (cairo_t * cr), (cr)) \
    X(void, cairo_close_path, (cairo_t * cr), (cr)) \
    X(cairo_t*, cairo_create, (cairo_surface_t * target), (target)) \
    X(void, cairo_destroy, (cairo_t * cr), (cr)) \
    X(void, cairo_fill, (cairo_t * cr), (cr)) \
    X(cairo_surface_t*, cairo_image_surface_create, (cairo_format_t format, int width, int height), \
      (format, width, height)) \
    X(unsigned char*, cairo_image_surface_get_data, (cairo_surface_t * surface), (surface)) \
    X(int, cairo_image_surface_get_stride, (cairo_surface_t * surface), (surface)) \
    X(void, cairo_line_to, (cairo_t * cr, double x, double y), (cr, x, y)) \
    X(void, cairo_move_to, (cairo_t * cr, double x, double y), (cr, x, y)) \
    X(void, cairo_new_path, (cairo_t * cr), (cr)) \
    X(void, cairo_paint, (cairo_t * cr), (cr)) \
    X(cairo_surface_t*, cairo_pdf_surface_create_for_stream, \
      (cairo_write_func_t write_func, void* closure, double width_in_points, double height_in_points), \
      (write_func, closure, width_in_points, height_in_points)) \
    X(void, cairo_pdf_surface_set_metadata, \
      (cairo_surface_t * surface, cairo_pdf_metadata_t metadata, const char* utf8), (surface, metadata, utf8)) \
    X(cairo_surface_t*, cairo_recording_surface_create, \
      (cairo_content_t content, const cairo_rectangle_t* extents), (content, extents)) \
    X(void, cairo_rectangle, (cairo_t * cr, double x, double y, double width, double height), \
      (cr, x, y, width, height)) \
    X(void, cairo_restore, (cairo_t * cr), (cr)) \
    X(void, cairo_save, (cairo_t * cr), (cr)) \
    X(void, cairo_scale, (cairo_t * cr, double sx, double sy), (cr, sx, sy)) \
    X(void, cairo_select_font_face, \
      (cairo_t * cr, const char* family, cairo_font_slant_t slant, cairo_font_weight_t weight), \
      (cr, family, slant, weight)) \
    X(void, cairo_set_font_size, (cairo_t * cr, double size), (cr, size)) \
    X(void, cairo_set_line_width, (cairo_t * cr, double width), (cr, width)) \
    X(void, cairo_set_source_rgb, (cairo_t * cr, double red, double green, double blue), \
      (cr, red, green, blue)) \
    X(void, cairo_set_source_rgba, (cairo_t * cr, double red, double green, double blue, double alpha), \
      (cr, red, green, blue, alpha)) \
    X(void, cairo_set_source_surface, (cairo_t * cr, cairo_surface_t* surface, double x, double y), \
      (cr, surface, x, y)) \
    X(void, cairo_show_page, (cairo_t * cr), (cr)) \
    X(void, cairo_show_text, (cairo_t * cr, const char* utf8), (cr, utf8)) \
    X(void, cairo_stroke, (cairo_t * cr), (cr)) \
    X(void, cairo_surface_destroy, (cairo_surface_t * surface), (surface)) \
    X(void, cairo_surface_finish, (cairo_surface_t * surface), (surface)) \
    X(void, cairo_surface_flush, (cairo_surface_t * surface), (surface)) \
    X(void, cairo_surface_mark_dirty, (cairo_surface_t * surface), (surface)) \
    X(cairo_status_t, cairo_surface_status, (cairo_surface_t * surface), (surface)) \
    X(cairo_status_t, cairo_surface_write_to_png_stream, \
      (cairo_surface_t * surface, cairo_write_func_t write_func, void* closure), (surface, write_func, closure)) \
    X(cairo_surface_t*, cairo_svg_surface_create_for_stream, \
      (cairo_write_func_t write_func, void* closure, double width_in_points, double height_in_points), \
      (write_func, closure, width_in_points, height_in_points)) \
    X(void, cairo_svg_surface_set_document_unit, (cairo_surface_t * surface, cairo_svg_unit_t unit), \
      (surface, unit)) \
    X(void, cairo_text_extents, (cairo_t * cr, const char* utf8, cairo_text_extents_t* extents), \
      (cr, utf8, extents)) \
    X(void, cairo_translate, (cairo_t * cr, double tx, double ty), (cr, tx, ty))

// Puts the library object in front of a row's four parts. The parameters and the arguments each
// stand in their own parentheses, so their inner commas do not split them into further macro
// arguments.
#define CAIRO_FORWARD(...) ON_DEMAND_FORWARD(cairo, __VA_ARGS__)
// The row of cairo_line_to, for example, becomes ON_DEMAND_FORWARD(cairo, void, cairo_line_to,
// (cairo_t * cr, double x, double y), (cr, x, y)). The list puts nothing between its rows, so each
// expansion has to be complete without a semicolon from here. It stands outside the unnamed
// namespace, which would otherwise give the names internal linkage.
CAIRO_FUNCTIONS(CAIRO_FORWARD)

bool cairo_ready()
{
    // The whole list is asked for in one call, giving a single answer for all the functions. A
    // static local is initialised once, even when several threads arrive together, and the answer
    // then holds for the life of the process: a false result is not tried again by later calls. As
    // the list has no separators of its own, ON_DEMAND_NAME has to bring the commas between the
    // names.
    static const bool ready = cairo.has({CAIRO_FUNCTIONS(ON_DEMAND_NAME)});
    return ready;
}
