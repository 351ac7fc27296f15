// gallery_windows.h - the gallery window with its cells, and the zoom window.
//
// Made once from the grid's geometry (grid_geometry.h) and never deleted:
// the gallery window holds columns x rows cells, row by row, left to
// right; the zoom window, "Zoom - Click to exit", holds one cell as large
// as the gallery's smaller side, on white. The windows are shown by main.cpp
// and the view (fltk_view.h).
// The gallery window can be resized (no smaller than min_cell_size on
// either side); it calls `resized` when its size changed, and `lay_out` puts
// the cells of a new grid in it: the first columns x rows cells, creation
// order, at their places and size, made when there are not enough (each
// given `input`), and the others hidden. Cells are never deleted.
#pragma once

#include "app/settings/grid_geometry.h"
#include "app/ui/boton.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Window.H>

#include <functional>
#include <vector>

class gallery_window : public Fl_Double_Window {
public:
    using Fl_Double_Window::Fl_Double_Window;

    std::function<void()> resized;

    void resize(int x, int y, int w, int h) override;
};

struct gallery_windows {
    explicit gallery_windows(const grid_geometry& grid);
    gallery_windows(const gallery_windows&) = delete;
    gallery_windows& operator=(const gallery_windows&) = delete;

    // The cells made for it, creation order.
    std::vector<Boton*> lay_out(const window_grid& grid, cell_input* input);

    gallery_window* gallery;
    std::vector<Boton*> cells;  // creation order
    window_grid laid_out;       // the grid the gallery window shows
    Fl_Window* zoom_window;
    Boton* zoom_cell;
};
