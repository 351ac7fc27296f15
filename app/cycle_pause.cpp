#include "app/cycle_pause.h"

#include "app/application.h"
#include "app/cell_pictures.h"
#include "app/gallery_cycle.h"
#include "app/gallery_title.h"
#include "app/genome_browser.h"

#include <FL/Fl.H>

void toggle_pause()
{
    if (!app.busy)
        set_paused(!app.paused);
}

void set_paused(bool paused)
{
    app.paused = paused;
    if (paused)
        abandon_pictures(picture_kind::bred);
    if (!paused) {
        if (app.browser.active)
            stop_browsing();
        if (app.cycle_parked) {
            app.cycle_parked = false;
            Fl::add_timeout(0.0, replace_next_cell);
        }
    }
    show_gallery_title();
}

bool park_if_paused()
{
    if (app.paused)
        app.cycle_parked = true;
    return app.paused;
}
