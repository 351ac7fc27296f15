// webp_animation.h - frames into a lossless animated WebP.
//
// libwebp's animation encoder (WebPAnimEncoder) takes the frames one by one
// as they are painted, each losslessly, and keeps only their encoded form
// (it stores the changed rectangle of each); `finish` assembles the file,
// adds the genome chunks (webp_genome.h) through libwebp's mux and writes
// it. The animation loops for ever.
//
// Usage:
//     webp_animation_writer writer(width, height);
//     writer.add(frame, milliseconds); ...
//     writer.finish(carry_genomes({genome}), file);
#pragma once

#include "export/carried/carried_genomes.h"
#include "export/files/whole_file.h"
#include "raster/raster_canvas.h"

struct WebPAnimEncoder;

class webp_animation_writer {
public:
    // Throws std::bad_alloc when the encoder cannot be made.
    webp_animation_writer(int width, int height);
    webp_animation_writer(const webp_animation_writer&) = delete;
    webp_animation_writer& operator=(const webp_animation_writer&) = delete;
    ~webp_animation_writer();

    // Adds a frame (a whole raster of the animation's size) shown for
    // `milliseconds`; false when the encoder failed.
    bool add(const raster_canvas& frame, int milliseconds);
    // Writes the animation with the genome chunks to `file`; false when
    // encoding or writing failed.
    bool finish(const carried_genomes& genomes, whole_file& file);

private:
    WebPAnimEncoder* encoder_;
    int width_;
    int height_;
    int timestamp_ = 0;  // milliseconds: where the next frame starts
};
