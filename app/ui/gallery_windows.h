// gallery_windows.h - the gallery window with its cells, and the zoom window.
//
// Made once from the grid's geometry (grid_geometry.h) and never deleted:
// the gallery window holds columns x rows cells, row by row, left to
// right; the zoom window, "Zoom - Click to exit", holds one cell as large
// as the gallery's smaller side, on white. The windows are shown by main.cpp
// and the view (fltk_view.h).
#pragma once

#include "app/settings/grid_geometry.h"
#include "app/ui/boton.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Window.H>

#include <vector>

struct gallery_windows {
    explicit gallery_windows(const grid_geometry& grid);
    gallery_windows(const gallery_windows&) = delete;
    gallery_windows& operator=(const gallery_windows&) = delete;

    Fl_Double_Window* gallery;
    std::vector<Boton*> cells;  // creation order
    Fl_Window* zoom_window;
    Boton* zoom_cell;
};
