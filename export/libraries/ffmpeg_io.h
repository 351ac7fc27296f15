// ffmpeg_io.h - what Florama's video writer and reader share of FFmpeg.
//
// FFmpeg's own messages go nowhere (each caller tells its failures in its
// own words, with ffmpeg_message's reason); libavformat reads from an open
// stdio stream (reading_io), as every other picture is read, and writes
// through a whole_file (writing_io), as every other picture is written.
#pragma once

extern "C" {
#include <libavformat/avio.h>
}

#include "export/files/whole_file.h"

#include <cstdio>
#include <string>

// Silences FFmpeg's logging, once for the process.
void quiet_ffmpeg();
// FFmpeg's words for an AVERROR code.
std::string ffmpeg_message(int error);

// An AVIOContext reading `file` from where it is; nothing when memory ran
// out. Freed by free_io.
AVIOContext* reading_io(std::FILE* file);
// An AVIOContext writing to (and seeking in) `file`; nothing when memory ran
// out. Freed by free_io.
AVIOContext* writing_io(whole_file& file);
void free_io(AVIOContext*& io);
