// florama [GENOME_FILE] - the gallery: pictures bred by eye.
// florama --browse GENOME_FILE - the same, showing the file page by page,
// paused (genome_browser.h). Options: command_line.h.
// florama --pictures-folder ...: any of these, in the user's pictures
// folder, as the menu entry starts it (pictures_folder.h).
//
// Loads genomes from GENOME_FILE (default "datafile"), reads "prefs.txt" from
// the working directory, and runs until the gallery window is closed.
// Pictures are bred and painted by FLORAMA_THREADS worker threads (default:
// one per core); the GUI thread orders and shows them.
#include "app/application.h"
#include "app/cell_commands.h"
#include "app/cell_pictures.h"
#include "app/command_line.h"
#include "app/gallery_cycle.h"
#include "app/gallery_title.h"
#include "app/genome_browser.h"
#include "app/genome_loader.h"
#include "app/grid_geometry.h"
#include "app/incremental_paste_guard.h"
#include "app/journal_glue.h"
#include "app/picture_workers.h"
#include "app/pictures_folder.h"
#include "app/prefs.h"
#include "app/resume_state.h"
#include "app/startup_reader.h"
#include "journal/journal_path.h"
#include "variation/rnd2.h"

#include <FL/Fl.H>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <unistd.h>

namespace {

// On a worker thread: the toolkit runs the installing on the GUI thread.
void wake_gallery() { Fl::awake(on_pictures_finished); }

// How start-up was asked to fill the gallery.
struct startup_choice {
    bool browse = false;
    bool named = false;  // the genome file was named on the command line
};
startup_choice startup;

// Fills the gallery from the genome file's lines: browsed when asked, else
// loaded. A file named on the command line that cannot be read, or a
// browsed file without a genome line, is told of; random genomes fill the
// gallery then.
void fill_gallery(startup_reading& read)
{
    const char* name = app.files.load_file_name.c_str();
    if (startup.browse) {
        if (browse_genome_lines(std::move(read.lines)))
            return;
        if (!read.why)
            std::fprintf(stderr, "florama: %s holds no genome to browse; every picture starts from a random genome\n",
                         name);
        load_genome_lines({}, app.files.load_file_name);
    } else {
        load_genome_lines(std::move(read.lines), app.files.load_file_name);
    }
    if (read.why && startup.named)
        std::fprintf(stderr, "florama: cannot read the genome file %s: %s; every picture starts from a random genome\n",
                     name, read.why.message().c_str());
}

// Start-up once the reading is done: the gallery filled (or resumed), the
// cells shuffled, the cycle armed.
void finish_startup(startup_reading& read)
{
    app.windows.gallery->cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
    app.cycle.busy = false;
    app.files.read_at_startup.clear();
    if (!read.resume_failure.empty())
        std::fprintf(stderr, "florama: %s; starting afresh\n", read.resume_failure.c_str());
    bool order_resumed = false;
    if (read.resumed) {
        app.breeding.pool_capacity = read.resumed->pool_capacity;
        if (read.resumed->cycle_time > 0 && !app.windows.cells.empty())
            app.cycle.cell_interval = read.resumed->cycle_time / static_cast<double>(app.windows.cells.size());
        order_resumed = resume_gallery(*read.resumed);
    } else {
        fill_gallery(read);
    }
    if (!order_resumed) {
        app.cycle.replacement_position = 0;
        shuffle(app.windows.cells);
    }
    show_gallery_title();
    Fl::add_timeout(0.0, replace_next_cell);
    start_resume_saves();
}

}  // namespace

int main(int argc, char** argv)
{
    const command_line asked = parse_command_line(argc, argv);
    switch (asked.asked) {
    case command_line::request::help:
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    case command_line::request::version:
        std::fputs(version_text().c_str(), stdout);
        return 0;
    case command_line::request::usage_error:
        std::fprintf(stderr, "florama: %s (try florama --help)\n", asked.error.c_str());
        return 2;
    case command_line::request::run:
        break;
    }
    if (asked.pictures_folder)
        enter_pictures_folder();
    const auto shuffle_seed = static_cast<unsigned>(std::time(nullptr));
    std::srand(shuffle_seed);
    const auto seed = static_cast<std::uint32_t>(std::time(nullptr));
    random_seed(seed);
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
    app.cycle.prefs_cell_interval = grid.cell_interval;
    app.files.save_file_name = "datafile";
    app.files.load_file_name = asked.genome_file.value_or("datafile");

    const int size = static_cast<int>(grid.cell_size);
    app.windows.gallery =
        new Fl_Double_Window(grid.window_width, grid.window_height, "Florama  -  Click the images you like");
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

    session_info session;
    session.started = static_cast<double>(std::time(nullptr));
    session.pid = getpid();
    session.prefs = std::to_string(grid.columns) + " " + std::to_string(grid.rows) + " " +
                    std::to_string(values.pool_capacity) + " " + std::to_string(grid.cell_interval * grid.columns * grid.rows);
    session.seed = seed;
    session.shuffle_seed = shuffle_seed;
    session.genome_file = app.files.load_file_name;
    app.files.read_at_startup = asked.resume ? "the journal" : app.files.load_file_name;
    open_journal(asked.no_journal ? std::string() : asked.journal_file.value_or(default_journal_path()), session);
    show_gallery_title();
    // The window comes at once, blank and busy, while the genome file (or
    // the journal, for --resume) is read.
    app.cycle.busy = true;
    app.windows.gallery->show();
    app.windows.gallery->cursor(FL_CURSOR_WAIT, FL_BLACK, FL_WHITE);
    Fl::flush();
    Fl::add_handler(shortcut_filter);
    install_incremental_paste_guard();
    startup.browse = asked.browse;
    startup.named = asked.genome_file.has_value();
    startup_reading reading;
    reading.genome_file = app.files.load_file_name;
    reading.journal_path = gallery_journal() ? gallery_journal()->path() : std::string();
    reading.resume = asked.resume;
    read_for_startup(std::move(reading), finish_startup);
    const int status = Fl::run();
    close_journal();
    return status;
}
