// agg_widget.h - the widget that shows a raster, whatever paints it.
//
// The raster has the widget's size: made with it and made anew, blank and
// uninitialised, whenever `resize` changes the size (a moved widget keeps
// its pixels); `raster_resized` tells the subclass. On its own the widget
// draws nothing: subclasses decide when to copy the raster to the window.
// Constructing one needs no display.
#pragma once

#include "raster/raster_canvas.h"

#include <FL/Fl_Widget.H>

#include <memory>

class AGG_Widget : public Fl_Widget {
public:
    AGG_Widget(int x, int y, int w, int h) : Fl_Widget(x, y, w, h), canvas_(std::make_unique<raster_canvas>(w, h)) {}

    raster_canvas& canvas() { return *canvas_; }
    const raster_canvas& canvas() const { return *canvas_; }

    void resize(int x, int y, int w, int h) override
    {
        const bool new_size = w != this->w() || h != this->h();
        Fl_Widget::resize(x, y, w, h);
        if (!new_size)
            return;
        canvas_ = std::make_unique<raster_canvas>(w, h);
        raster_resized();
    }

protected:
    void draw() override {}
    virtual void raster_resized() {}

private:
    std::unique_ptr<raster_canvas> canvas_;
};
