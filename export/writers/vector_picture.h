// vector_picture.h - SVG and PDF output through Cairo's surfaces.
//
// A Cairo surface that writes a file whole or not at all (whole_file.h), so
// a failed write is seen and nothing left behind, plus the painting of one
// record on it. The file carries the genomes it shows: PDF in its document
// information (pdf_genome.h), SVG in <metadata> elements put after the
// <svg> start tag as the bytes go out (svg_genome.h).
//
// Cairo holds a whole page in memory until the page is done, so a page gets
// at most vector_path_limit paths (input_limits.h; what a path costs:
// docs/performance.md): once a picture has filled its share, the rest of its
// strokes are left out, as the painting budget leaves out strokes.
#pragma once

#include "export/carried/carried_genomes.h"
#include "export/files/whole_file.h"
#include "limits/input_limits.h"
#include "lsystem/genome_record.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>

enum class vector_kind { svg, pdf };

// A vector file being written. The surface's unit is the pixel for SVG and
// the point for PDF.
class vector_file {
public:
    // Creates `path` with a first page of width x height units, carrying `genomes`.
    vector_file(const std::string& path, vector_kind kind, double width, double height,
                const carried_genomes& genomes);
    vector_file(const vector_file&) = delete;
    vector_file& operator=(const vector_file&) = delete;
    // Leaves nothing behind unless `finish` succeeded.
    ~vector_file();

    // The surface to draw on (nullptr when the file could not be created or
    // Cairo could not be loaded: cairo_library.h).
    cairo_surface_t* surface() const { return surface_; }
    // Ends the file; false (and nothing left behind) when anything failed.
    bool finish();
    // The reason of the first failure; empty while none happened.
    std::error_code why() const { return file_.why(); }

private:
    static cairo_status_t write_bytes(void* closure, const unsigned char* data, unsigned int length);
    bool write_svg_head(const unsigned char* data, unsigned int length);
    void abandon();

    whole_file file_;
    cairo_surface_t* surface_ = nullptr;
    // SVG: the metadata still to insert, and the bytes held until the
    // <svg> start tag is whole.
    std::string svg_metadata_;
    std::string svg_head_;
};

// Paints the record's strokes (expanded) as a width x height picture on a
// white page, at most `path_limit` of them, with `on_stroke` called after
// each stroke the turtle gives.
void draw_vector_picture(const genome_record& record, cairo_t* context, int width, int height,
                         std::size_t path_limit, const std::function<void()>& on_stroke = {});
