// webp_library.h - libwebp and libwebpmux, opened only when an animated
// WebP is written.
//
// Most runs never write one, and a program linked against the two
// libraries loads them at every start. So nothing links them:
// webp_library.cpp defines the WebP functions the animation writer calls
// as forwarders to libwebp.so.7 and libwebpmux.so.3, opened on first use
// (libraries/library_on_demand.h).
//
// An animated WebP is refused with webp_missing()'s reason, before anything
// is painted, when webp_ready() is false.
#pragma once

#include <string>

// Loads both libraries and every function the forwarders need, once;
// false when any is missing. Safe on any thread.
bool webp_ready();
// Why not, of the first of the two that fails: "libwebp's libwebpmux.so.3
// cannot be loaded", for messages.
std::string webp_missing();
