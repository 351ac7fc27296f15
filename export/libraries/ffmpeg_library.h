// ffmpeg_library.h - FFmpeg's libraries, loaded only when a video needs them.
//
// libavformat, libavcodec, libswscale and libavutil bring well over a
// hundred libraries with them (codecs, Cairo among them), which a program
// linked against them would load on every start, for videos that most runs
// never write. So, as with Cairo (cairo_library.h), nothing links them:
// this file defines the FFmpeg functions the video code calls, each of
// which forwards to the library of the major version the build's headers
// name (libavcodec.so.59, say), opened on first use. The declarations come
// from FFmpeg's own headers, so a forwarder with the wrong signature does
// not compile, and a function called without a forwarder does not link.
//
// Every entry point that writes or reads a video asks ffmpeg_ready() first
// and fails cleanly, with ffmpeg_missing()'s reason, when the libraries
// cannot be loaded; a forwarder reached without it aborts.
#pragma once

#include <string>

// Loads the four libraries and every function the forwarders need, once;
// false when any is missing. Safe on any thread.
bool ffmpeg_ready();
// "FFmpeg's libavcodec.so.59 cannot be loaded", for messages.
std::string ffmpeg_missing();
