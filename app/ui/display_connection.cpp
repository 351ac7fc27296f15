/*
 * Tries the display with a throwaway connection, because a failed XOpenDisplay only returns null;
 * the toolkit opens its own once the trial has succeeded.
 */
#include "app/ui/display_connection.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdlib>

bool open_display(std::string& why)
{
    if (Display* display = XOpenDisplay(nullptr)) {
        XCloseDisplay(display);
        fl_open_display();
        return true;
    }
    const char* name = std::getenv("DISPLAY");
    why = "no display to open the gallery on (" +
          (name && *name ? "DISPLAY is \"" + std::string(name) + "\", which cannot be opened" : std::string("DISPLAY is not set")) +
          "): florama needs a graphical session";
    return false;
}
