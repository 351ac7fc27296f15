/*
 * Pauses and resumes the replacement cycle: a step that finds it paused parks through
 * park_if_paused, and ending the pause arms the parked step again.
 */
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
    app.cycle.generation_running = false;
    app.cycle.generation_queued = false;
    if (paused)
        abandon_pictures(picture_kind::bred);
    if (!paused) {
        if (app.files.browser.active)
            stop_browsing();
        resume_parked_cycle();
    }
    show_gallery_title();
}

void resume_parked_cycle()
{
    if (app.cycle.parked && !app.cycle.paused) {
        // Clearing the flag before arming means a second call finds nothing parked and cannot add
        // another pending step.
        app.cycle.parked = false;
        Fl::add_timeout(0.0, replace_next_cell);
    }
}

bool park_if_paused()
{
    if (app.cycle.paused)
        app.cycle.parked = true;
    return app.cycle.paused;
}
