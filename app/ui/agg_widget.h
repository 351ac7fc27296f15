// agg_widget.h - the widget that shows a raster, whatever paints it.
//
// The raster has the widget's size at construction; widgets of this kind are
// never resized. On its own the widget draws nothing: subclasses decide when
// to copy the raster to the window. Constructing one needs no
// display.
#pragma once

#include "raster/raster_canvas.h"

#include <FL/Fl_Widget.H>

class AGG_Widget : public Fl_Widget, public raster_canvas {
public:
    AGG_Widget(int x, int y, int w, int h) : Fl_Widget(x, y, w, h), raster_canvas(w, h) {}

protected:
    void draw() override {}
};
