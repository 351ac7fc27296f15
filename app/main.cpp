// florama [GENOME_FILE] - the gallery: pictures bred by eye.
// florama --browse GENOME_FILE - the same, showing the file page by page,
// paused. Options: settings/command_line.h.
// florama --pictures-folder ...: any of these, in the user's pictures
// folder, as the menu entry starts it (settings/pictures_folder.h).
//
// Loads genomes from GENOME_FILE (default "datafile"), reads "prefs.txt" from
// the working directory, and runs until the gallery window is closed.
// Pictures are bred and painted by FLORAMA_THREADS worker threads (default:
// one per core); the GUI thread orders and shows them.
//
// Here the program is put together: the windows (ui/), the gallery's logic
// (gallery/gallery.h) with the view, timers and poster it works through,
// and the journal. Everything lives until the process ends.
#include "app/gallery/gallery.h"
#include "app/settings/command_line.h"
#include "app/settings/grid_geometry.h"
#include "app/settings/pictures_folder.h"
#include "app/settings/prefs.h"
#include "app/settings/starter_collection.h"
#include "app/ui/cell_input.h"
#include "app/ui/display_connection.h"
#include "app/ui/fltk_poster.h"
#include "app/ui/fltk_timer.h"
#include "app/ui/fltk_view.h"
#include "app/ui/gallery_windows.h"
#include "app/ui/incremental_paste_guard.h"
#include "app/ui/termination_signals.h"
#include "app/workers/picture_workers.h"
#include "journal/journal_path.h"
#include "limits/input_limits.h"
#include "memory/heap_policy.h"
#include "variation/rnd2.h"

#include <FL/Fl.H>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>

#include <unistd.h>

int main(int argc, char** argv)
{
    keep_heap_flat(heap_mmap_threshold);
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
    for (const std::string& ignored : asked.ignored_files)
        std::fprintf(stderr, "florama: a gallery reads one file, %s: %s is ignored\n",
                     asked.genome_file.value_or("").c_str(), ignored.c_str());
    if (std::string why; !open_display(why)) {
        std::fprintf(stderr, "florama: %s\n", why.c_str());
        return 1;
    }
    gallery_settings_at_start settings;
    std::string first_start;
    if (asked.pictures_folder) {
        settings.pictures_folder = enter_pictures_folder();
        if (!settings.pictures_folder.empty())
            first_start = prepare_first_start(settings.pictures_folder);
    }
    const auto shuffle_seed = static_cast<unsigned>(std::time(nullptr));
    std::srand(shuffle_seed);
    const auto seed = static_cast<std::uint32_t>(std::time(nullptr));
    random_seed(seed);
    // Results come back from other threads through Fl::awake, which needs
    // the toolkit's lock taken once, here.
    Fl::lock();

    // --starter in a folder without prefs.txt breeds as calmly as the menu's first start.
    std::istringstream calm(calm_prefs);
    const bool calm_start = asked.starter && !std::filesystem::exists("prefs.txt");
    const prefs values = calm_start ? read_prefs(calm) : read_prefs_file("prefs.txt");
    if (!values.not_a_number.empty())
        std::fprintf(stderr, "florama: prefs.txt: %s\n", values.not_a_number.c_str());
    const grid_geometry grid = plan_grid(values, Fl::w(), Fl::h());
    for (const std::string& correction : grid.corrections)
        std::fprintf(stderr, "florama: prefs.txt: %s\n", correction.c_str());
    settings.picture_threads = picture_workers::thread_count_from_environment();
    settings.pool_capacity = grid.pool_capacity;
    settings.pace = grid.pace;
    settings.load_file = asked.genome_file.value_or("datafile");
    if (asked.starter && !asked.genome_file) {
        settings.load_file = starter_genome_file();
        if (settings.load_file.empty())
            std::fprintf(stderr, "florama: the starter collection is not installed; every picture starts from a random genome\n");
    }

    gallery_windows windows(grid);
    keys_window keys;
    incremental_paste_guard paste_guard;
    genome_editor_window editor;
    fltk_view view(windows, keys, paste_guard, editor);
    fltk_timer step_timer, message_timer, save_timer;
    fltk_poster poster;
    gallery shown({view, step_timer, message_timer, save_timer, poster}, settings);
    editor.attach(shown);
    cell_input input(shown, keys);
    for (Boton* cell : windows.cells) {
        cell->input = &input;
        shown.add_cell(*cell);
    }
    windows.zoom_cell->input = &input;
    shown.set_zoom_cell(*windows.zoom_cell);
    shown.set_grid_size(grid.columns, grid.rows);
    // A resized window lays its grid out anew when it changes the grid.
    windows.gallery->resized = [&windows, &shown, &input, rows = grid.rows] {
        const std::optional<window_grid> fitted =
            fit_window(rows, windows.gallery->w(), windows.gallery->h(), Fl::w(), Fl::h());
        if (!fitted || *fitted == windows.laid_out)
            return;
        const bool same_grid = fitted->columns == windows.laid_out.columns && fitted->rows == windows.laid_out.rows &&
                               fitted->cell_size == windows.laid_out.cell_size;
        for (Boton* cell : windows.lay_out(*fitted, &input))
            shown.add_cell(*cell);
        if (!same_grid)
            shown.fit_grid(fitted->columns, fitted->rows);
    };
    windows.gallery->callback(on_gallery_close, &shown);
    Fl::visual(FL_DOUBLE | FL_INDEX);

    session_info session;
    session.started = static_cast<double>(std::time(nullptr));
    session.pid = getpid();
    session.prefs = std::to_string(grid.columns) + " " + std::to_string(grid.rows) + " " +
                    std::to_string(grid.pool_capacity) + " " +
                    std::to_string(grid.pace.cycle_time());
    session.seed = seed;
    session.shuffle_seed = shuffle_seed;
    session.genome_file = settings.load_file;
    if (!asked.no_journal && !asked.journal_file)
        make_journal_folder(default_journal_path());
    shown.open_journal(asked.no_journal ? std::string() : asked.journal_file.value_or(default_journal_path()),
                       session);
    shown.announce_reading(asked.resume);
    windows.gallery->show();
    Fl::flush();
    Fl::add_handler(shortcut_filter);
    paste_guard.install();
    termination_signals signals;
    signals.install([&shown] {
        shown.close();
        std::exit(0);
    });
    const bool named = asked.genome_file.has_value() || (asked.starter && !settings.load_file.empty());
    shown.start_reading({asked.resume, asked.browse, named});
    if (!first_start.empty())
        shown.report(nullptr, command_outcome::told(first_start));
    const int status = Fl::run();
    shown.close();
    return status;
}
