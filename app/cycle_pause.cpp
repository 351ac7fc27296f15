#include "app/cycle_pause.h"

#include "app/application.h"
#include "app/cell_pictures.h"
#include "app/gallery_cycle.h"
#include "app/gallery_title.h"
#include "app/genome_browser.h"

#include <FL/Fl.H>

void toggle_pause()
{
    if (!app.cycle.busy)
        set_paused(!app.cycle.paused);
}

void set_paused(bool paused)
{
    app.cycle.paused = paused;
    if (paused)
        abandon_pictures(picture_kind::bred);
    if (!paused) {
        if (app.files.browser.active)
            stop_browsing();
        if (app.cycle.parked) {
            app.cycle.parked = false;
            Fl::add_timeout(0.0, replace_next_cell);
        }
    }
    show_gallery_title();
}

bool park_if_paused()
{
    if (app.cycle.paused)
        app.cycle.parked = true;
    return app.cycle.paused;
}
