// gif_animation.h - frames into an animated GIF, written as they come.
//
// giflib writes the file straight to its whole_file: the screen with one
// global palette made from the whole picture (gif_palette.h), a loop for
// ever (the NETSCAPE2.0 application extension), the genome comments
// (gif_genome.h), then each frame as it is added: its delay and the
// rectangle of pixels whose palette index changed since the frame before,
// drawn over it (nothing is disposed). Only two frames of indices are held.
// GIF delays are in hundredths of a second: a frame's milliseconds are
// rounded to them.
//
// Usage:
//     gif_animation_writer writer(file, whole_picture, carry_genomes({genome}));
//     writer.add(frame, milliseconds); ...
//     writer.finish();
#pragma once

#include "export/carried/carried_genomes.h"
#include "export/files/whole_file.h"
#include "export/writers/gif_palette.h"
#include "raster/raster_canvas.h"

#include <cstdint>
#include <vector>

class gif_animation_writer {
public:
    // Starts the GIF on `file`, of `whole_picture`'s size and palette.
    // Throws std::bad_alloc when memory runs out; a write failure shows in
    // `file` and in add() and finish().
    gif_animation_writer(whole_file& file, const raster_canvas& whole_picture, const carried_genomes& genomes);
    gif_animation_writer(const gif_animation_writer&) = delete;
    gif_animation_writer& operator=(const gif_animation_writer&) = delete;
    ~gif_animation_writer();

    // Adds a frame of the GIF's size shown for `milliseconds`; false once
    // anything failed.
    bool add(const raster_canvas& frame, int milliseconds);
    // Ends the file (its trailer); false when anything failed.
    bool finish();

private:
    GifFileType* gif_;
    gif_palette palette_;
    int width_;
    int height_;
    bool ok_;
    bool first_ = true;
    std::vector<GifByteType> previous_;  // the last frame's indices
    std::vector<GifByteType> current_;
};
