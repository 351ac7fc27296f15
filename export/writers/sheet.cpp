/*
 * Checks a contact sheet's settings, then paints every genome into a numbered cell of one PNG or
 * PDF. plan_sheet_layout settles format, cell size and columns, and write_sheet_file picks the PNG
 * or the PDF path from that layout. Both paths give make_in_rounds two functions: one paints a
 * cell by its index, the other puts the painted cell on the sheet. The second works on state kept
 * from call to call (a band of pixel rows, or the current PDF page), so it depends on getting the
 * cells in index order. Painting functions share only the genomes and, for PNG, a locked pool of
 * canvases.
 */
#include "export/writers/sheet.h"

#include "export/libraries/cairo_library.h"
#include "export/writers/png_writer.h"
#include "export/writers/vector_picture.h"
#include "genome/codec.h"
#include "raster/paint_record.h"
#include "raster/parallel_rounds.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

constexpr int most_pdf_columns = 64;
constexpr int default_pdf_columns = 4;
constexpr int png_label_rows = 16;
constexpr std::size_t cells_in_flight_memory = std::size_t{256} << 20;
constexpr double png_label_font = 11;
// A4 in points, and the page's furniture.
constexpr double page_width = 595.2756;
constexpr double page_height = 841.8898;
constexpr double page_margin = 36;
constexpr double page_footer = 24;
constexpr double pdf_label_height = 12;
constexpr double pdf_label_font = 8;

// Lines may be encoded, so each is decoded before it is parsed. This works on one line at a time,
// which lets the painting functions call it for their own index.
genome_record record_of_line(const genome_lines& genomes, std::size_t index)
{
    return genome_record(decode_genome(genomes.line(index)));
}

// What the sheet carries: the genome of every cell, in order.
carried_genomes carry_sheet_genomes(const genome_lines& genomes)
{
    std::vector<std::string> decoded;
    decoded.reserve(genomes.size());
    for (std::size_t i = 0; i < genomes.size(); ++i)
        decoded.push_back(decode_genome(genomes.line(i)));
    // The order of `decoded` is the order of the cells, so the n-th carried genome belongs to the
    // cell labelled n.
    return carry_genomes(decoded);
}

// The smallest column count that makes the sheet at least as wide as tall.
int square_columns(std::size_t count, int cell, int row_height)
{
    // Keeps the sheet within max_sheet_width, but allows one column even if a single cell is wider
    // than that.
    const int most = std::max(1, max_sheet_width / cell);
    for (int columns = 1; columns < most; ++columns) {
        // Rounds up, so a last row that is only partly filled counts as a full one. With 10 cells
        // of 238 pixels in rows 254 high, 3 columns need 4 rows (714 wide, 1016 tall) and are
        // refused; 4 columns need 3 rows (952 wide, 762 tall) and are taken.
        const std::size_t rows = (count + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns);
        if (static_cast<double>(columns) * cell >= static_cast<double>(rows) * row_height)
            return columns;
    }
    return most;
}

// Centres the inked part of the text, not its advance width. x_bearing is the distance from the
// pen to the first ink, so it is taken off too: for centre 100, width 20 and bearing 2 the pen
// starts at 88 and the ink covers 90 to 110.
void show_centred(cairo_t* context, const std::string& text, double centre_x, double baseline)
{
    cairo_text_extents_t extents;
    cairo_text_extents(context, text.c_str(), &extents);
    cairo_move_to(context, centre_x - extents.width / 2 - extents.x_bearing, baseline);
    cairo_show_text(context, text.c_str());
}

// Sets the colour along with the font, because draw_png_labels has just painted with white on the
// same context. Text extents depend on the font, so this must run before show_centred.
void use_label_font(cairo_t* context, double size)
{
    cairo_select_font_face(context, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(context, size);
    cairo_set_source_rgb(context, 0, 0, 0);
}

// The line numbers of the cells first .. first + count - 1, centred under
// their cells, drawn on `surface` (width x png_label_rows, RGB24, used
// for every row of cells: one made anew for each would be a fresh mapping
// of pages each time) and copied into the label rows of an RGB band.
void draw_png_labels(cairo_surface_t* surface, std::uint8_t* label_rows, int width, int cell, std::size_t first,
                     std::size_t count)
{
    cairo_t* context = cairo_create(surface);
    // The surface still holds the labels of the row before, so it is cleared to white first.
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    use_label_font(context, png_label_font);
    for (std::size_t i = 0; i < count; ++i)
        show_centred(context, std::to_string(first + i + 1), (static_cast<double>(i) + 0.5) * cell,
                     png_label_rows - 4);
    cairo_destroy(context);
    // Cairo may hold drawing back, so the surface must be flushed before its pixels are read
    // directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < png_label_rows; ++y) {
        // Rows are stepped by Cairo's stride, which may be larger than width x 4 bytes. Each RGB24
        // pixel is a 32-bit number in the machine's own byte order, with red in bits 16-23, green
        // in 8-15 and blue in 0-7, so shifting gives the right bytes on any machine.
        const auto* source = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* target = label_rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
        for (int x = 0; x < width; ++x) {
            target[3 * x] = static_cast<std::uint8_t>(source[x] >> 16);
            target[3 * x + 1] = static_cast<std::uint8_t>(source[x] >> 8);
            target[3 * x + 2] = static_cast<std::uint8_t>(source[x]);
        }
    }
}

// Gathers one row of cells and its label rows in `band`, and hands the band to the writer once the
// row is complete. Only one band is held, however tall the sheet is.
bool write_png_sheet(const genome_lines& genomes, const sheet_layout& layout, const std::string& output,
                     unsigned threads, const progress_report& progress)
{
    const std::size_t count = genomes.size();
    const int cell = layout.cell;
    const int row_height = cell + png_label_rows;
    const int columns = layout.columns.value_or(square_columns(count, cell, row_height));
    const std::size_t rows = (count + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns);
    // The picture's height must fit in an int. With 238-pixel cells a row is 254 high, so up to
    // 8454660 rows pass. The test comes before the writer is made, so a refusal does not touch the
    // output path.
    if (rows > static_cast<std::size_t>(INT_MAX / row_height))
        return false;
    const int width = columns * cell;
    // Made when the first cell is painted, not before: the genomes it
    // carries are gathered and deflated while the makers paint.
    std::optional<png_writer> png;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> band(row_bytes * static_cast<std::size_t>(row_height));
    const std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> labels(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, png_label_rows), cairo_surface_destroy);
    // Rounds of a few cells per thread, within cells_in_flight_memory for two.
    const std::size_t cell_bytes = static_cast<std::size_t>(cell) * static_cast<std::size_t>(cell) * 3;
    // The byte limit decides for large cells and the thread count for small ones. A 2048-pixel
    // cell takes 12 MiB, so half of the 256 MiB allows rounds of 10. A 238-pixel cell takes about
    // 166 KiB, so 8 threads get the full 32. The lower bound of 1 keeps a round from being empty.
    const std::size_t round = std::clamp<std::size_t>(cells_in_flight_memory / 2 / cell_bytes, 1,
                                                      std::size_t{4} * std::max(threads, 1u));
    using painted_cell = std::unique_ptr<raster_canvas>;
    // Canvases go back to the makers once copied: a new one for every cell
    // would fault in fresh pages, and freeing it stall every core.
    std::mutex spare_mutex;
    std::vector<painted_cell> spare;
    const bool written = make_in_rounds<painted_cell>(
        count, threads, round,
        [&](std::size_t index) {
            genome_record record = record_of_line(genomes, index);
            painted_cell canvas;
            {
                // The lock covers only the taking of a canvas. Painting happens outside it, so
                // threads do not wait for each other's pictures.
                const std::lock_guard<std::mutex> hold(spare_mutex);
                if (!spare.empty()) {
                    canvas = std::move(spare.back());
                    spare.pop_back();
                }
            }
            if (!canvas)
                canvas = std::make_unique<raster_canvas>(cell, cell);
            // A reused canvas still holds an earlier cell's picture, so paint_record must cover
            // all of it.
            paint_record(record, *canvas);
            return canvas;
        },
        [&](std::size_t index, painted_cell& canvas) {
            // A sheet is mostly the cells' flat backgrounds: runs deflate it fast.
            if (!png)
                png.emplace(output, width, static_cast<int>(rows) * row_height, carry_sheet_genomes(genomes), threads,
                            png_deflate::runs);
            const auto column = static_cast<int>(index % static_cast<std::size_t>(columns));
            // The first cell of a row prepares the band for the whole row: the labels of all its
            // cells are drawn now, before the other cells are copied in.
            if (column == 0) {
                // The cells cover the rest, but in a last row short of cells.
                const std::size_t cells_here = std::min<std::size_t>(static_cast<std::size_t>(columns), count - index);
                // A full row overwrites every byte of the band, so it needs no clearing. In a
                // short last row the empty places would otherwise show cells of the row above, or
                // black if it is the only row.
                if (cells_here < static_cast<std::size_t>(columns))
                    std::fill(band.begin(), band.end(), std::uint8_t{255});
                draw_png_labels(labels.get(), band.data() + row_bytes * static_cast<std::size_t>(cell), width, cell,
                                index, cells_here);
            }
            const std::size_t cell_row_bytes = static_cast<std::size_t>(cell) * 3;
            // Copies the cell line by line, as its lines lie row_bytes apart in the band. With
            // 238-pixel cells, column 2 starts 2 x 714 = 1428 bytes into each band row.
            for (int y = 0; y < cell; ++y)
                std::memcpy(band.data() + row_bytes * static_cast<std::size_t>(y) + cell_row_bytes * column,
                            canvas->pixels() + cell_row_bytes * static_cast<std::size_t>(y), cell_row_bytes);
            {
                const std::lock_guard<std::mutex> hold(spare_mutex);
                // The pixels are in the band by now, so the canvas may be painted over by another
                // thread from here on.
                spare.push_back(std::move(canvas));
            }
            // The band goes out after the last column, or after the last cell if the row is short.
            // For 10 cells in 4 columns that is after indexes 3, 7 and 9.
            if (column != columns - 1 && index != count - 1)
                return true;
            if (progress)
                progress(static_cast<double>(index + 1) / static_cast<double>(count));
            return png->write_rows(band.data(), row_height);
        });
    // The first cell made the writer, so with at least one genome it exists here. If the rounds
    // failed, finish is not called and the writer's destructor removes the file.
    return written && png->finish();
}

// A deleter type lets a recording be empty or built from a pointer alone, which unique_ptr does
// not allow when the deleter is a function pointer.
struct recording_deleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using recording = std::unique_ptr<cairo_surface_t, recording_deleter>;

void number_page(cairo_t* context, std::size_t page, std::size_t pages)
{
    use_label_font(context, pdf_label_font);
    show_centred(context, std::to_string(page) + " / " + std::to_string(pages), page_width / 2,
                 page_height - page_margin + page_footer / 2);
}

// Each cell is recorded on a Cairo surface of its own, which can happen on several threads. Only
// the second function draws on the page's context, replaying the recordings one after another.
bool write_pdf_sheet(const genome_lines& genomes, const sheet_layout& layout, const std::string& output,
                     unsigned threads, const progress_report& progress)
{
    const std::size_t count = genomes.size();
    const int cell = layout.cell;
    const int columns = layout.columns.value_or(default_pdf_columns);
    // A slot is a square that holds the picture and the gap around it; the label's height comes on
    // top. With 4 columns a slot is about 130.8 points and the picture's side about 123.
    const double slot = (page_width - 2 * page_margin) / columns;
    const double gap = slot * 0.06;
    const double side = slot - gap;
    // With 4 columns, 745.9 usable points divided by 142.8 a row gives 5.2, so 5 rows and 20 cells
    // a page. The lower bound of 1 keeps per_page, a divisor further on, above zero.
    const auto rows_per_page = static_cast<std::size_t>(std::max(
        1.0, std::floor((page_height - 2 * page_margin - page_footer) / (slot + pdf_label_height))));
    const std::size_t per_page = rows_per_page * static_cast<std::size_t>(columns);
    const std::size_t pages = (count + per_page - 1) / per_page;
    vector_file file(output, vector_kind::pdf, page_width, page_height, carry_sheet_genomes(genomes));
    if (!file.surface())
        return false;
    cairo_t* context = cairo_create(file.surface());
    make_in_rounds<recording>(
        count, threads, std::size_t{4} * std::max(threads, 1u),
        [&](std::size_t index) {
            const genome_record record = record_of_line(genomes, index);
            const cairo_rectangle_t extents{0, 0, static_cast<double>(cell), static_cast<double>(cell)};
            recording picture(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
            cairo_t* picture_context = cairo_create(picture.get());
            // Every cell gets an equal share of the page's path limit, so a full page stays within
            // it: with 20 cells a page, each may use a twentieth.
            draw_vector_picture(record, picture_context, cell, cell, vector_path_limit / per_page);
            cairo_destroy(picture_context);
            return picture;
        },
        [&](std::size_t index, recording& picture) {
            const std::size_t on_page = index % per_page;
            // The first cell of a new page closes the page before it. index / per_page is then the
            // number of that finished page: at index 20 with 20 cells a page it is 1.
            if (on_page == 0 && index > 0) {
                number_page(context, index / per_page, pages);
                cairo_show_page(context);
            }
            const double x = page_margin + static_cast<double>(on_page % static_cast<std::size_t>(columns)) * slot + gap / 2;
            const double y = page_margin +
                             static_cast<double>(on_page / static_cast<std::size_t>(columns)) * (slot + pdf_label_height) +
                             gap / 2;
            // The move and scale hold for the picture alone. After the restore, the label is again
            // placed and sized in page points.
            cairo_save(context);
            cairo_translate(context, x, y);
            cairo_scale(context, side / cell, side / cell);
            cairo_set_source_surface(context, picture.get(), 0, 0);
            cairo_paint(context);
            cairo_restore(context);
            use_label_font(context, pdf_label_font);
            show_centred(context, std::to_string(index + 1), x + side / 2, y + side + pdf_label_height * 0.75);
            if (progress)
                progress(static_cast<double>(index + 1) / static_cast<double>(count));
            return true;
        });
    // In the loop a page is numbered only when the next one begins, so the last page gets its
    // number here. It needs no cairo_show_page, as finishing the surface ends it.
    number_page(context, pages, pages);
    cairo_destroy(context);
    return file.finish();
}

}  // namespace

// Checks the output first, then the cell, then the columns, and stops at the first refusal. The
// order matters: the column limit depends on the format and divides by the cell size, which must
// be known to be at least 1.
std::optional<sheet_layout> plan_sheet_layout(const std::string& output, std::optional<int> cell,
                                              std::optional<int> columns, sheet_refusal* refusal)
{
    const auto refuse = [&](sheet_refusal::setting setting, std::string reason) -> std::optional<sheet_layout> {
        if (refusal)
            *refusal = {setting, std::move(reason)};
        return std::nullopt;
    };
    const std::optional<picture_format> format = picture_format_of(output);
    if (!format || *format == picture_format::svg)
        return refuse(sheet_refusal::setting::output, "a sheet is a .png or a .pdf file");
    const int side = cell.value_or(usual_cell_side);
    if (side < 1 || side > max_sheet_cell)
        return refuse(sheet_refusal::setting::cell, "must be 1 to " + std::to_string(max_sheet_cell));
    if (columns) {
        const bool png = *format == picture_format::png;
        // The PNG limit shrinks as cells grow, since it bounds the sheet's width in pixels; the
        // PDF limit is fixed, as its cells are scaled to the page.
        const int most = png ? max_sheet_width / side : most_pdf_columns;
        if (*columns < 1 || *columns > most)
            return refuse(sheet_refusal::setting::columns,
                          png ? "a PNG sheet of " + std::to_string(side) + "-pixel cells has 1 to " +
                                    std::to_string(most) + " columns (at most " + std::to_string(max_sheet_width) +
                                    " pixels wide)"
                              : "a PDF sheet has 1 to " + std::to_string(most_pdf_columns) + " columns");
    }
    // A column count that was not given stays empty, because the number of genomes is not known
    // here; the writing functions fill it in.
    return sheet_layout{*format, side, columns};
}

bool write_sheet_file(const genome_lines& genomes, const sheet_layout& layout, const std::string& output,
                      unsigned threads, const progress_report& progress)
{
    // Both kinds draw their labels with Cairo.
    if (!cairo_ready())
        return false;
    const bool written = layout.format == picture_format::png
                             ? write_png_sheet(genomes, layout, output, threads, progress)
                             : write_pdf_sheet(genomes, layout, output, threads, progress);
    // The cells' own reports can reach 1 before the file is finished, so this one tells that the
    // file is complete.
    if (written && progress)
        progress(1);
    return written;
}
