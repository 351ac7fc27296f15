/*
 * Asks for a file name, writes the cell's picture there and reports the outcome; a successful save
 * is also journaled if the cell has a record.
 */
#include "app/image_export.h"

#include "app/command_feedback.h"
#include "app/pictures_folder.h"
#include "app/journal_glue.h"
#include "app/save_alert.h"
#include "export/ppm.h"

#include <FL/fl_ask.H>
#include <FL/filename.H>

#include <cstring>

void save_image(Boton& cell)
{
    // The prompt is passed through "%s" so that a percent sign in it is not read as a format.
    const char* answer = fl_input("%s", nullptr, prompt_naming_folder(".ppm file:").c_str());
    if (!answer)
        return;
    // Copying at most 255 bytes into the zeroed buffer keeps a terminating zero.
    char name[256] = {};
    std::strncpy(name, answer, sizeof name - 1);
    fl_filename_setext(name, sizeof name, ".ppm");
    write_ppm(cell, name);
}

void write_ppm(Boton& cell, const char* name)
{
    std::error_code why;
    if (write_ppm_file(cell, name, &why)) {
        tell(&cell, "saved " + std::string(name) + " (" + std::to_string(cell.w()) + " x " + std::to_string(cell.h()) +
                        ")");
        if (cell.record)
            journal_action("image", cell.record->genome, name);
    } else {
        tell(&cell, "could not save " + std::string(name), cell_flash::failed);
        alert_unwritable(name, why);
    }
}
