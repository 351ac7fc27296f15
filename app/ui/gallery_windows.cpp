/*
 * Builds both windows by the toolkit's nesting: widgets made between a window's construction and
 * its end() become its children, with no explicit add.
 */
#include "app/ui/gallery_windows.h"

gallery_windows::gallery_windows(const grid_geometry& grid)
{
    const int size = static_cast<int>(grid.cell_size);
    gallery = new Fl_Double_Window(grid.window_width, grid.window_height, "Florama  -  Click the images you like");
    for (std::uint32_t i = 0; i < grid.rows; ++i)
        for (std::uint32_t j = 0; j < grid.columns; ++j)
            cells.push_back(new Boton(static_cast<int>(j) * size, static_cast<int>(i) * size, size, size));
    // Without this end(), the zoom window would be made as a child of the gallery window.
    gallery->end();
    gallery->position(grid.window_x, grid.window_y);

    zoom_window = new Fl_Window(grid.zoom_size, grid.zoom_size, "Zoom - Click to exit");
    zoom_window->color(FL_WHITE);
    zoom_cell = new Boton(0, 0, grid.zoom_size, grid.zoom_size);
    zoom_cell->zoom = true;
    zoom_window->end();
}
