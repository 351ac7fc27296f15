// image_export.h - saving the zoomed picture as a PPM file (key I).
//
// `save_image` asks ".ppm file:", cuts the answer to 255 bytes, gives it the
// extension ".ppm" (flower, flower.png -> flower.ppm) and calls `write_ppm`.
// A cancelled dialog does nothing. A file that cannot be created, written,
// flushed or closed (a full disk, say) shows the alert
// "No pude escribir el archivo." with its name and the reason (save_alert.h)
// and is removed, so no half image is left; the program carries on. Either
// way the title and a flash of the cell tell it (command_feedback.h).
#pragma once

#include "app/boton.h"

void save_image(Boton& cell);
void write_ppm(Boton& cell, const char* name);
