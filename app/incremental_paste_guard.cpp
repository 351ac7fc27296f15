#include "app/incremental_paste_guard.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

namespace {

// Where the owner of a refused transfer writes its chunks; None when no
// transfer is being drained.
struct refused_transfer {
    Window window = None;
    Atom property = None;
};

refused_transfer draining;

// The type and length in bytes of a window property, without reading it.
bool property_type_and_length(Window window, Atom property, Atom& type, unsigned long& length)
{
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fl_display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &count,
                           &length, &data) != Success)
        return false;
    if (data)
        XFree(data);
    return true;
}

int refuse_incremental_transfer(const XSelectionEvent& event)
{
    Atom type = None;
    unsigned long length = 0;
    if (event.property == None || !property_type_and_length(event.requestor, event.property, type, length) ||
        type != XInternAtom(fl_display, "INCR", False))
        return 0;
    // Deleting the announcement asks the owner for the first chunk; each
    // chunk is deleted unread until the empty one that ends the transfer.
    // Left waiting instead, the owner would take the deletion that ends the
    // next, ordinary paste into this property as its cue and write a chunk
    // of the refused text there, where a later paste could pick it up.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(fl_display, event.requestor, &attributes))
        XSelectInput(fl_display, event.requestor, attributes.your_event_mask | PropertyChangeMask);
    draining = {event.requestor, event.property};
    XDeleteProperty(fl_display, event.requestor, event.property);
    fl_beep(FL_BEEP_ERROR);
    return 1;
}

int drop_refused_chunk(const XPropertyEvent& event)
{
    if (draining.window == None || event.window != draining.window || event.atom != draining.property ||
        event.state != PropertyNewValue)
        return 0;
    Atom type = None;
    unsigned long length = 0;
    const bool readable = property_type_and_length(event.window, event.atom, type, length);
    XDeleteProperty(fl_display, event.window, event.atom);
    if (!readable || length == 0)
        draining = {};
    return 1;
}

int guard_incremental_paste(void* event, void*)
{
    const XEvent& x_event = *static_cast<const XEvent*>(event);
    switch (x_event.type) {
    case SelectionNotify: return refuse_incremental_transfer(x_event.xselection);
    case PropertyNotify: return drop_refused_chunk(x_event.xproperty);
    default: return 0;
    }
}

}  // namespace

void install_incremental_paste_guard() { Fl::add_system_handler(guard_incremental_paste, nullptr); }
