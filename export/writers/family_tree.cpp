/*
 * Draws rows of genomes as a tree and writes the drawing as a PNG, SVG or PDF. The layout is
 * computed first because the size of the surface comes from it, and draw_tree then makes the same
 * Cairo calls whatever the surface. A single line of genomes is placed by row index, while a
 * branching tree takes its positions from the layout and its arrows from the parents of each row.
 * PNG is drawn in memory and copied row by row to its writer; SVG and PDF are drawn straight on
 * the vector file's surface. The Cairo context is destroyed before the result is read or finished.
 */
#include "export/writers/family_tree.h"

#include "export/libraries/cairo_library.h"
#include "export/writers/png_writer.h"
#include "export/writers/vector_picture.h"
#include "genome/codec.h"
#include "lsystem/genome_record.h"
#include "raster/paint_record.h"
#include "raster/raster_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int thumbnail = 128;
constexpr int margin = 24;
constexpr int row_gap = 32;
constexpr int label_width = 420;
constexpr std::size_t shown_genome_bytes = 48;

// The margins stand left of the thumbnail, between it and the label, and right of the label: 24 *
// 3 + 128 + 420 = 620.
int tree_width() { return margin * 3 + thumbnail + label_width; }
// The last row has no gap below it, so one gap is taken off: three rows give 48 + 3 * 160 - 32 =
// 496.
int tree_height(std::size_t rows) { return margin * 2 + static_cast<int>(rows) * (thumbnail + row_gap) - row_gap; }

// The genome's picture as a Cairo image, painted as a cell of that size.
cairo_surface_t* thumbnail_of(const std::string& genome)
{
    genome_record record(genome);
    raster_canvas canvas(thumbnail, thumbnail);
    paint_record(record, canvas, 255);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, thumbnail, thumbnail);
    // Cairo wants a flush before its pixels are written directly and a mark_dirty after, or it may
    // go on using what it held before.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const std::uint8_t* pixels = canvas.pixels();
    for (int y = 0; y < thumbnail; ++y)
        for (int x = 0; x < thumbnail; ++x) {
            // The canvas packs three bytes a pixel with no padding, while Cairo's rows lie stride
            // bytes apart. An RGB24 pixel is one native 32-bit word with red in bits 16 to 23, so
            // 1, 2, 3 becomes 0x010203 on any byte order.
            const std::uint8_t* p = pixels + (y * thumbnail + x) * 3;
            auto* out = reinterpret_cast<std::uint32_t*>(data + y * stride) + x;
            *out = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
    cairo_surface_mark_dirty(image);
    // The caller owns the surface and must destroy it.
    return image;
}

// The thumbnail and its frame, at (left, top).
void draw_picture(cairo_t* cr, const family_tree_row& shown, double left, double top)
{
    cairo_surface_t* image = thumbnail_of(shown.genome);
    cairo_set_source_surface(cr, image, left, top);
    cairo_paint(cr);
    // The context keeps its own reference while the image is its source, so this gives up only
    // ours.
    cairo_surface_destroy(image);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_set_line_width(cr, 1);
    // A one-pixel line is centred on its path, so the half-pixel offset makes it cover the
    // thumbnail's outermost pixels exactly instead of blurring over two.
    cairo_rectangle(cr, left + 0.5, top + 0.5, thumbnail - 1, thumbnail - 1);
    cairo_stroke(cr);
}

// The heading, origin, start of the genome and (when said) the parents
// beside the thumbnail at (left, top).
void draw_labels(cairo_t* cr, const family_tree_row& shown, double left, double top)
{
    std::string genome = encode_genome(shown.genome);
    // A text of exactly 48 bytes is shown whole; one of 49 is cut to 48 and gets the dots.
    if (genome.size() > shown_genome_bytes)
        genome = genome.substr(0, shown_genome_bytes) + "...";
    const double x = left + margin + thumbnail;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, 15);
    cairo_move_to(cr, x, top + 28);
    cairo_show_text(cr, shown.heading.c_str());
    cairo_set_font_size(cr, 13);
    cairo_move_to(cr, x, top + 52);
    cairo_show_text(cr, shown.origin.c_str());
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_move_to(cr, x, top + 76);
    cairo_show_text(cr, genome.c_str());
    if (!shown.parents_text.empty()) {
        cairo_move_to(cr, x, top + 100);
        cairo_show_text(cr, shown.parents_text.c_str());
    }
}

// Must run before any picture or label: it paints over the whole surface and sets the font that
// draw_labels relies on.
void start_drawing(cairo_t* cr)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
}

// A line of genomes, one a row, each joined to the next below.
void draw_line(cairo_t* cr, const std::vector<family_tree_row>& rows)
{
    // Positions come from the row index alone, so the rows must be oldest first with no generation
    // left out, which layout_of checks through its line flag.
    start_drawing(cr);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const family_tree_row& shown = rows[row];
        const double top = margin + static_cast<double>(row) * (thumbnail + row_gap);
        draw_picture(cr, shown, margin, top);
        if (row + 1 < rows.size()) {
            // Joined to its child below.
            const double x = margin + thumbnail / 2.0;
            cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, x, top + thumbnail);
            // The gap is 32 pixels: the shaft ends 26 below the thumbnail and the tip 28 below,
            // which leaves 4 free above the child.
            cairo_line_to(cr, x, top + thumbnail + row_gap - 6);
            cairo_stroke(cr);
            cairo_move_to(cr, x - 5, top + thumbnail + row_gap - 10);
            cairo_line_to(cr, x, top + thumbnail + row_gap - 4);
            cairo_line_to(cr, x + 5, top + thumbnail + row_gap - 10);
            cairo_stroke(cr);
        }
        draw_labels(cr, shown, margin, top);
    }
}

// Where a tree's rows go: a generation a row of genomes, left to right.
struct tree_layout {
    // Both run parallel to the rows: entry i is the top left corner of the thumbnail of row i.
    std::vector<double> left, top;
    std::size_t generations = 0;
    std::size_t columns = 0;
    bool line = true;  // one genome a generation, each the parent of the next
};

// Columns are given out in the order the rows come, so a generation's rows stand left to right as
// the caller listed them.
tree_layout layout_of(const std::vector<family_tree_row>& rows)
{
    tree_layout layout;
    for (const family_tree_row& row : rows)
        layout.generations = std::max(layout.generations, row.generation);
    // Generations count from 1, so slot 0 stays empty and the highest generation still has a slot.
    std::vector<std::size_t> filled(layout.generations + 1, 0);
    for (const family_tree_row& row : rows) {
        const std::size_t column = filled[row.generation]++;
        layout.columns = std::max(layout.columns, column + 1);
        layout.left.push_back(margin + static_cast<double>(column) * (tree_width() - margin));
        // The highest generation is the oldest and goes to the top: of three, generation 3 starts
        // at 24 and generation 1 at 24 + 2 * 160 = 344.
        layout.top.push_back(margin + static_cast<double>(layout.generations - row.generation) * (thumbnail + row_gap));
    }
    // One column alone is not enough: generations 1, 2 and 4 also fill one column, but 4 is not
    // the row count 3, so they are drawn by the layout.
    layout.line = layout.columns == 1 && layout.generations == rows.size();
    return layout;
}

// Neighbouring columns share a margin: one column is 24 + 596 = 620 wide, two are 24 + 2 * 596 =
// 1216.
int width_of(const tree_layout& layout)
{
    return margin + static_cast<int>(layout.columns) * (tree_width() - margin);
}

// A branching tree: arrows from each parent to its child, then the genomes.
void draw_branching(cairo_t* cr, const std::vector<family_tree_row>& rows, const tree_layout& layout)
{
    start_drawing(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr, 2);
    for (std::size_t child = 0; child < rows.size(); ++child)
        for (const std::size_t parent : rows[child].parents) {
            // A parent is an index into rows and so into the layout. The arrow runs from the
            // middle of its lower edge to 4 pixels above the child.
            const double x0 = layout.left[parent] + thumbnail / 2.0, y0 = layout.top[parent] + thumbnail;
            const double x1 = layout.left[child] + thumbnail / 2.0, y1 = layout.top[child] - 4;
            // With the parent at least one generation above, the ends are at least 160 - 128 - 4 =
            // 28 apart vertically, so the division below never meets zero.
            const double length = std::hypot(x1 - x0, y1 - y0);
            const double ux = (x1 - x0) / length, uy = (y1 - y0) / length;
            cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, x1 - ux * 2, y1 - uy * 2);
            cairo_stroke(cr);
            // The barbs start 6 pixels back along the arrow and 5 to either side, (-uy, ux) being
            // the direction turned by a right angle.
            cairo_move_to(cr, x1 - ux * 6 - uy * 5, y1 - uy * 6 + ux * 5);
            cairo_line_to(cr, x1, y1);
            cairo_line_to(cr, x1 - ux * 6 + uy * 5, y1 - uy * 6 - ux * 5);
            cairo_stroke(cr);
        }
    // Drawn after all arrows, so a thumbnail covers an arrow that passes behind it on its way to a
    // later generation.
    for (std::size_t row = 0; row < rows.size(); ++row) {
        draw_picture(cr, rows[row], layout.left[row], layout.top[row]);
        draw_labels(cr, rows[row], layout.left[row], layout.top[row]);
    }
}

void draw_tree(cairo_t* cr, const std::vector<family_tree_row>& rows, const tree_layout& layout)
{
    if (layout.line)
        draw_line(cr, rows);
    else
        draw_branching(cr, rows, layout);
}

bool write_png_tree(const std::vector<family_tree_row>& rows, const carried_genomes& genomes, const std::string& path,
                    std::error_code& why)
{
    // Checked before the first Cairo call, with an error code set here because no writer exists
    // yet to give a reason.
    if (!cairo_ready()) {
        why = std::error_code(ELIBACC, std::generic_category());
        return false;
    }
    const tree_layout layout = layout_of(rows);
    const int width = width_of(layout);
    const int height = tree_height(layout.generations);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    draw_tree(cr, rows, layout);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // A surface that could not be created or drawn on shows here, and the row loop below is then
    // skipped, so its data is not touched.
    bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    png_writer png(path, width, height, genomes);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 3);
    for (int y = 0; written && y < height; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // Takes red, green and blue out of the native word again, the reverse of the packing
            // in thumbnail_of.
            line[x * 3] = static_cast<std::uint8_t>(in[x] >> 16);
            line[x * 3 + 1] = static_cast<std::uint8_t>(in[x] >> 8);
            line[x * 3 + 2] = static_cast<std::uint8_t>(in[x]);
        }
        written = png.write_rows(line.data(), 1);
    }
    cairo_surface_destroy(surface);
    written = written && png.finish();
    // A failure without a reason from the writer, such as one of Cairo's own, is reported as an
    // input/output error.
    why = written ? std::error_code() : png.why() ? png.why() : std::error_code(EIO, std::generic_category());
    return written;
}

}  // namespace

// Callers should ask this first, since write_family_tree treats every format but png and svg as
// pdf.
bool family_tree_format(file_format format)
{
    return format == file_format::png || format == file_format::svg || format == file_format::pdf;
}

bool write_family_tree(const std::vector<family_tree_row>& rows, const std::string& genome, const std::string& path,
                       file_format format, std::error_code& why)
{
    const carried_genomes genomes = carry_genomes({genome});
    if (format == file_format::png)
        return write_png_tree(rows, genomes, path, why);
    const tree_layout layout = layout_of(rows);
    vector_file file(path, format == file_format::svg ? vector_kind::svg : vector_kind::pdf, width_of(layout),
                     tree_height(layout.generations), genomes);
    // Without a surface there is nothing to draw on, and the reason is the file's.
    if (!file.surface()) {
        why = file.why();
        return false;
    }
    cairo_t* cr = cairo_create(file.surface());
    draw_tree(cr, rows, layout);
    // The context refers to the surface, so it goes before finish completes the file.
    cairo_destroy(cr);
    const bool written = file.finish();
    why = file.why();
    return written;
}
