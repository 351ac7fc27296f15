/*
 * Builds the gallery window's title afresh from the application's state, each part adding its own
 * text, and puts it on the window if there is one.
 */
#include "app/gallery_title.h"

#include "app/application.h"
#include "app/breeding_controls.h"
#include "app/command_feedback.h"
#include "app/genome_browser.h"
#include "app/journal_glue.h"

std::string gallery_title()
{
    std::string title = "Florama  -  Click the images you like";
    if (!app.files.read_at_startup.empty())
        title += "  -  reading " + app.files.read_at_startup;
    if (app.files.browser.active)
        title += "  -  " + browse_page_label();
    title += breeding_controls_label();
    if (app.cycle.paused)
        title += " (paused)";
    title += journal_title_notice();
    if (!feedback_message().empty())
        title += "  -  " + feedback_message();
    return title;
}

void show_gallery_title()
{
    // copy_label keeps its own copy, needed because the string built here is gone after the
    // statement.
    if (app.windows.gallery)
        app.windows.gallery->copy_label(gallery_title().c_str());
}
