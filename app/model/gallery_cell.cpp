/*
 * Puts a record and its pixels into the cell together, then marks it rendered and asks for a
 * redraw.
 */
#include "app/model/gallery_cell.h"

#include <algorithm>

void gallery_cell::install_picture(std::shared_ptr<genome_record> new_record, const raster_canvas& picture)
{
    record = std::move(new_record);
    raster_canvas& own = raster();
    // Three bytes a pixel, counted from the cell's own raster, so `picture` must be at least as
    // large.
    std::copy_n(picture.pixels(),
                static_cast<std::size_t>(own.raster_width()) * static_cast<std::size_t>(own.raster_height()) * 3,
                own.pixels());
    rendered = true;
    show_changes();
}

void gallery_cell::install_blank(std::shared_ptr<genome_record> new_record)
{
    record = std::move(new_record);
    const std::uint8_t grey = background();
    raster().clear(grey, grey, grey);
    rendered = true;
    show_changes();
}
