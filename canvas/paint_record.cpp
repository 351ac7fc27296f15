#include "canvas/paint_record.h"

#include "lsystem/turtle.h"

void paint_record(genome_record& record, raster_canvas& canvas, std::uint8_t background)
{
    canvas.clear(background, background, background);
    const bool released = record.expansion_released;
    if (released)
        record.expand(generation_breaks::none);
    draw_picture(record, canvas.raster_width(), canvas.raster_height(), canvas);
    if (released)
        record.release_expansion();
    canvas.release_scratch();
}
