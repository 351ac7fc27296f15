// video_file.h - frames into a WebM (VP9) or MP4 (H.264) video.
//
// FFmpeg's libraries do the work: libswscale turns each RGB frame into the
// encoder's YUV 4:2:0, libavcodec encodes it (libvpx's VP9 for WebM at
// constant quality 30, x264 or another H.264 encoder for MP4 at constant
// quality 18), libavformat puts the packets in the container, written
// through a whole_file so that a failure leaves nothing under the name.
// Frames are timed in milliseconds, so each keeps its own duration (the
// growth's last frame is held longer) and the frame count is the growth's.
// The file carries the genomes as tags (video_genome.h). Everything is
// asked bit-exact and the encoders always split their work the same way
// (a fixed thread count), so the same frames give the same bytes on every
// run, machine and painting thread count.
//
// H.264 in 4:2:0 takes only even sides: video_size_refusal says so, with the
// nearest size that works, before anything is painted. A build whose
// libavcodec has no encoder for a format says that instead.
//
// Usage:
//     video_writer video(file, file_format::webm, 512, 512, genomes);
//     video.add(frame, milliseconds); ...
//     if (!video.finish()) ... video.why()
#pragma once

#include "export/carried/carried_genomes.h"
#include "export/files/whole_file.h"
#include "export/formats/file_formats.h"
#include "raster/raster_canvas.h"

#include <memory>
#include <optional>
#include <string>

// Why `format` (webm or mp4) cannot be written at width x height by this
// build ("an MP4 (H.264) needs even sides: 512x510 is the nearest size that
// works", "this Florama was built without video"); nothing when it can.
std::optional<std::string> video_size_refusal(file_format format, int width, int height);

class video_writer {
public:
    // Opens the encoder and the container; when that fails, every later call
    // fails and `why` tells the reason. Throws std::bad_alloc when memory
    // runs out.
    video_writer(whole_file& file, file_format format, int width, int height, const carried_genomes& genomes);
    video_writer(const video_writer&) = delete;
    video_writer& operator=(const video_writer&) = delete;
    ~video_writer();

    // Encodes a frame (a whole raster of the video's size) shown for
    // `milliseconds`; false once anything failed.
    bool add(const raster_canvas& frame, int milliseconds);
    // Drains the encoder and ends the container; false when anything failed.
    bool finish();
    // What failed, in FFmpeg's words; empty while nothing did.
    const std::string& why() const;

private:
    struct state;
    std::unique_ptr<state> state_;
};
