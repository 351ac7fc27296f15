// gallery_title.h - the gallery window's title, which tells its state.
//
// "Florama  -  Click the images you like", followed while a file is browsed
// by "  -  lines A–B of N" (genome_browser.h) and while the cycle is paused
// by " (paused)". The title is UTF-8 (the dash between A and B is U+2013).
#pragma once

#include <string>

std::string gallery_title();
// Gives app.windows.gallery (when there is one) the title for the current state.
void show_gallery_title();
