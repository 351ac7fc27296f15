// command_feedback.h - showing what a command did, with or without sound.
//
// `tell` puts a short message at the end of the gallery's title for about
// two seconds ("copied", "saved to datafile, line 71", "nothing to undo")
// and flashes the cell acted on: its picture is drawn tinted on the window
// for a moment (boton.h), amber when the command was done, red when it
// failed, never in its raster. A newer message replaces the one shown; a
// cell flashed again flashes anew. The selection frame is left alone.
// GUI thread only.
#pragma once

#include "app/boton.h"

#include <string>

inline constexpr double feedback_seconds = 2.0;
inline constexpr double flash_seconds = 0.4;

// `cell` may be null (nothing to flash).
void tell(Boton* cell, std::string message, cell_flash tone = cell_flash::done);
// The message shown now; empty when there is none.
const std::string& feedback_message();
