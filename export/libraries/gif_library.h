// gif_library.h - giflib, opened only when an animated GIF is written.
//
// Most runs never write one, and a program linked against giflib loads it
// at every start. So nothing links it: gif_library.cpp defines the giflib
// functions the GIF writer calls as forwarders to libgif.so.7, opened on
// first use (libraries/library_on_demand.h).
//
// An animated GIF is refused with gif_missing()'s reason, before anything
// is painted, when gif_ready() is false.
#pragma once

#include <string>

// Loads libgif.so.7 and every function the forwarders need, once; false
// when the library or any of them is missing. Safe on any thread.
bool gif_ready();
// "giflib's libgif.so.7 cannot be loaded", for messages.
std::string gif_missing();
