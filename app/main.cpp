// florama [GENOME_FILE] - the gallery: pictures bred by eye.
// florama --browse GENOME_FILE - the same, showing the file page by page,
// paused (genome_browser.h).
//
// Loads genomes from GENOME_FILE (default "datafile"), reads "prefs.txt" from
// the working directory, and runs until the gallery window is closed.
// Pictures are bred and painted by FLORAMA_THREADS worker threads (default:
// one per core); the GUI thread orders and shows them.
#include "app/application.h"
#include "app/cell_commands.h"
#include "app/cell_pictures.h"
#include "app/gallery_cycle.h"
#include "app/genome_browser.h"
#include "app/genome_loader.h"
#include "app/grid_geometry.h"
#include "app/incremental_paste_guard.h"
#include "app/picture_workers.h"
#include "app/prefs.h"
#include "variation/rnd2.h"

#include <FL/Fl.H>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace {

// On a worker thread: the toolkit runs the installing on the GUI thread.
void wake_gallery() { Fl::awake(on_pictures_finished); }

// Fills the gallery from the genome file: browsed when asked, else loaded.
// A file named on the command line that cannot be read, or a browsed file
// without a genome line, is told of; random genomes fill the gallery then.
void fill_gallery(bool browse, bool named)
{
    const char* name = app.files.load_file_name.c_str();
    std::error_code why;
    if (!browse) {
        why = load_genome_file(app.files.load_file_name);
    } else {
        if (start_browsing(app.files.load_file_name, why))
            return;
        if (!why)
            std::fprintf(stderr, "florama: %s holds no genome to browse; every picture starts from a random genome\n",
                         name);
        load_genome_file(app.files.load_file_name);
    }
    if (why && named)
        std::fprintf(stderr, "florama: cannot read the genome file %s: %s; every picture starts from a random genome\n",
                     name, why.message().c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    random_seed(static_cast<std::uint32_t>(std::time(nullptr)));
    // Pictures are made on worker threads and come back through Fl::awake,
    // which needs the toolkit's lock taken once, here.
    Fl::lock();
    app.cycle.picture_threads = picture_workers::thread_count_from_environment();
    start_cell_pictures(app.cycle.picture_threads, wake_gallery);
    Boton::command_handler = handle_cell_event;

    const prefs values = read_prefs_file("prefs.txt");
    if (!values.not_a_number.empty())
        std::fprintf(stderr, "florama: prefs.txt: %s\n", values.not_a_number.c_str());
    const grid_geometry grid = plan_grid(values, Fl::w(), Fl::h());
    for (const std::string& correction : grid.corrections)
        std::fprintf(stderr, "florama: prefs.txt: %s\n", correction.c_str());
    app.windows.columns = grid.columns;
    app.windows.rows = grid.rows;
    app.breeding.pool_capacity = values.pool_capacity;
    app.cycle.cell_interval = grid.cell_interval;
    app.files.save_file_name = "datafile";
    const bool browse = argc > 1 && std::string_view(argv[1]) == "--browse";
    if (browse && argc < 3) {
        std::fputs("usage: florama [GENOME_FILE] | florama --browse GENOME_FILE\n", stderr);
        return 2;
    }
    app.files.load_file_name = browse ? argv[2] : argc > 1 ? argv[1] : "datafile";

    const int size = static_cast<int>(grid.cell_size);
    app.windows.gallery = new Fl_Double_Window(grid.window_width, grid.window_height, "Florama  -  Click the images you like");
    for (std::uint32_t i = 0; i < grid.rows; ++i)
        for (std::uint32_t j = 0; j < grid.columns; ++j)
            app.windows.cells.push_back(new Boton(static_cast<int>(j) * size, static_cast<int>(i) * size, size, size));
    app.windows.gallery->end();

    app.windows.zoom_window = new Fl_Window(grid.zoom_size, grid.zoom_size, "Zoom - Click to exit");
    app.windows.zoom_window->color(FL_WHITE);
    app.windows.zoom_cell = new Boton(0, 0, grid.zoom_size, grid.zoom_size);
    app.windows.zoom_cell->zoom = true;
    app.windows.zoom_window->end();

    app.windows.gallery->callback(on_gallery_close);
    app.windows.gallery->position(grid.window_x, grid.window_y);
    Fl::visual(FL_DOUBLE | FL_INDEX);

    fill_gallery(browse, argc > 1);
    app.windows.gallery->show();
    // The window is mapped now rather than after the pictures come.
    Fl::flush();
    Fl::add_handler(shortcut_filter);
    install_incremental_paste_guard();
    app.cycle.replacement_position = 0;
    shuffle(app.windows.cells);
    Fl::add_timeout(0.0, replace_next_cell);
    return Fl::run();
}
