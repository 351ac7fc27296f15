/*
 * Shows one message in the gallery's title and tints the cell acted on, each ended by a timeout of
 * its own.
 */
#include "app/command_feedback.h"

#include "app/application.h"
#include "app/gallery_title.h"

#include <FL/Fl.H>

namespace {

void end_message(void*)
{
    app.commands.feedback.clear();
    show_gallery_title();
}

void end_flash(void* data)
{
    auto* cell = static_cast<Boton*>(data);
    cell->flash = cell_flash::none;
    cell->redraw();
}

}  // namespace

void tell(Boton* cell, std::string message, cell_flash tone)
{
    app.commands.feedback = std::move(message);
    show_gallery_title();
    // Dropping the pending timeout restarts the two seconds; otherwise the older message's timeout
    // would cut the newer one short.
    Fl::remove_timeout(end_message);
    Fl::add_timeout(feedback_seconds, end_message);
    if (!cell)
        return;
    cell->flash = tone;
    cell->redraw();
    Fl::remove_timeout(end_flash, cell);
    Fl::add_timeout(flash_seconds, end_flash, cell);
}

const std::string& feedback_message() { return app.commands.feedback; }
