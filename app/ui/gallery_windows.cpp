/*
 * Builds the gallery and zoom windows and lays the cells out again when the grid changes. Cells
 * are kept row by row in one list that only grows: a smaller grid hides the surplus, and a larger
 * one shows them again before making more. The current grid is kept in laid_out.
 */
#include "app/ui/gallery_windows.h"

#include "limits/input_limits.h"

void gallery_window::resize(int x, int y, int w, int h)
{
    const bool new_size = w != this->w() || h != this->h();
    Fl_Double_Window::resize(x, y, w, h);
    // Called after the base class has taken the new size, so the callback sees it; a mere move
    // does not call it.
    if (new_size && resized)
        resized();
}

gallery_windows::gallery_windows(const grid_geometry& grid)
{
    const int size = static_cast<int>(grid.cell_size);
    gallery = new gallery_window(grid.window_width, grid.window_height, "Florama  -  Click the images you like");
    for (std::uint32_t i = 0; i < grid.rows; ++i)
        for (std::uint32_t j = 0; j < grid.columns; ++j)
            cells.push_back(new Boton(static_cast<int>(j) * size, static_cast<int>(i) * size, size, size));
    // A new window collects the widgets made after it; ending it here keeps the zoom window and
    // its cell out of the gallery.
    gallery->end();
    gallery->position(grid.window_x, grid.window_y);
    gallery->size_range(static_cast<int>(min_cell_size), static_cast<int>(min_cell_size));
    laid_out = {grid.columns, grid.rows, grid.cell_size, 0, 0};

    zoom_window = new Fl_Window(grid.zoom_size, grid.zoom_size, "Zoom - Click to exit");
    zoom_window->color(FL_WHITE);
    zoom_cell = new Boton(0, 0, grid.zoom_size, grid.zoom_size);
    zoom_cell->zoom = true;
    zoom_window->end();
}

std::vector<Boton*> gallery_windows::lay_out(const window_grid& grid, cell_input* input)
{
    laid_out = grid;
    const int size = static_cast<int>(grid.cell_size);
    const std::size_t count = std::size_t{grid.columns} * grid.rows;
    std::vector<Boton*> made;
    while (cells.size() < count) {
        auto* cell = new Boton(0, 0, size, size);
        cell->input = input;
        gallery->add(cell);
        cells.push_back(cell);
        made.push_back(cell);
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        Boton& cell = *cells[i];
        // Also guards the divisions below: with 0 columns count is 0, and every cell stops here.
        if (i >= count) {
            cell.hide();
            continue;
        }
        // With 8 columns, cell 10 goes to column 2, row 1.
        const auto column = static_cast<int>(i % grid.columns);
        const auto row = static_cast<int>(i / grid.columns);
        // A cell whose size stays the same keeps its picture; another size gives it a blank
        // raster.
        cell.resize(grid.x + column * size, grid.y + row * size, size, size);
        cell.show();
    }
    gallery->redraw();
    return made;
}
