#include "app/incremental_paste_guard.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

namespace {

int refuse_incremental_paste(void* event, void*)
{
    const XEvent& x_event = *static_cast<const XEvent*>(event);
    if (x_event.type != SelectionNotify || x_event.xselection.property == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // A zero-length read learns the type without taking any of the text.
    if (XGetWindowProperty(fl_display, x_event.xselection.requestor, x_event.xselection.property, 0, 0, False,
                           AnyPropertyType, &type, &format, &count, &remaining, &data) != Success)
        return 0;
    if (data)
        XFree(data);
    if (type != XInternAtom(fl_display, "INCR", False))
        return 0;
    fl_beep(FL_BEEP_ERROR);
    return 1;
}

}  // namespace

void install_incremental_paste_guard() { Fl::add_system_handler(refuse_incremental_paste, nullptr); }
