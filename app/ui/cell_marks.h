// cell_marks.h - what a cell draws on the window over its picture.
//
// Drawn with the toolkit in the cell's draw(), never into its raster, so no
// picture file or export ever holds them:
//   flash  the picture tinted half way toward amber (a command done) or
//          red (a command failed), for the moment the view keeps the flash
//          on (command_outcome.h);
//   lock   a padlock on a white badge in the cell's top right corner, dark
//          blue with a white rim, so that it reads on any picture and
//          cannot be taken for the green selection frame;
//   caption a line of small dark text on a white band along the cell's
//          bottom edge (an ancestor's generation and origin), cut to fit.
#pragma once

#include "app/commands/command_outcome.h"
#include "raster/raster_canvas.h"

#include <string>

// Draws `picture` at (x, y) tinted for `tone` (not none).
void draw_flashed(const raster_canvas& picture, int x, int y, cell_flash tone);
// Draws the padlock badge in the top right corner of the w x h cell at (x, y).
void draw_lock_marker(int x, int y, int w, int h);
// Draws `text` on a band along the bottom of the w x h cell at (x, y).
void draw_caption(const std::string& text, int x, int y, int w, int h);
