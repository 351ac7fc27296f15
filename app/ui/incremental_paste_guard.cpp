#include "app/ui/incremental_paste_guard.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include "limits/input_limits.h"

namespace {

// The type, format and length in bytes of a window property, without
// reading it.
bool property_type_and_length(Window window, Atom property, Atom& type, unsigned long& length, int* format_out = nullptr)
{
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fl_display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &count,
                           &length, &data) != Success)
        return false;
    if (data)
        XFree(data);
    if (format_out)
        *format_out = format;
    return true;
}

}  // namespace

int incremental_paste_guard::refuse_unfit_transfer(const XSelectionEvent& event)
{
    Atom type = None;
    unsigned long length = 0;
    int format = 0;
    if (event.property == None ||
        !property_type_and_length(event.requestor, event.property, type, length, &format))
        return 0;
    if (type != XInternAtom(fl_display, "INCR", False)) {
        // Text comes in bytes; a list of targets in atoms. Anything else, or
        // more than a genome can sensibly be, is not handed to the toolkit.
        const bool atoms = type == XA_ATOM || type == XInternAtom(fl_display, "TARGETS", False);
        if (type == None || (length <= paste_property_limit && (format == 8 || atoms)))
            return 0;
        XDeleteProperty(fl_display, event.requestor, event.property);
        fl_beep(FL_BEEP_ERROR);
        return 1;
    }
    // Deleting the announcement asks the owner for the first chunk; each
    // chunk is deleted unread until the empty one that ends the transfer.
    // Left waiting instead, the owner would take the deletion that ends the
    // next, ordinary paste into this property as its cue and write a chunk
    // of the refused text there, where a later paste could pick it up.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(fl_display, event.requestor, &attributes))
        XSelectInput(fl_display, event.requestor, attributes.your_event_mask | PropertyChangeMask);
    draining_window_ = event.requestor;
    draining_property_ = event.property;
    XDeleteProperty(fl_display, event.requestor, event.property);
    fl_beep(FL_BEEP_ERROR);
    return 1;
}

int incremental_paste_guard::drop_refused_chunk(const XPropertyEvent& event)
{
    if (draining_window_ == None || event.window != draining_window_ || event.atom != draining_property_ ||
        event.state != PropertyNewValue)
        return 0;
    Atom type = None;
    unsigned long length = 0;
    const bool readable = property_type_and_length(event.window, event.atom, type, length);
    XDeleteProperty(fl_display, event.window, event.atom);
    if (!readable || length == 0) {
        draining_window_ = None;
        draining_property_ = None;
    }
    return 1;
}

void incremental_paste_guard::transfer_asked()
{
    draining_window_ = None;
    draining_property_ = None;
}

int incremental_paste_guard::guard(void* event, void* self)
{
    auto& guard = *static_cast<incremental_paste_guard*>(self);
    const XEvent& x_event = *static_cast<const XEvent*>(event);
    switch (x_event.type) {
    case SelectionNotify: return guard.refuse_unfit_transfer(x_event.xselection);
    case PropertyNotify: return guard.drop_refused_chunk(x_event.xproperty);
    case ClientMessage:
        // The toolkit answers a drop by asking for the dropped selection.
        if (x_event.xclient.message_type == XInternAtom(fl_display, "XdndDrop", False))
            guard.transfer_asked();
        return 0;
    default: return 0;
    }
}

void incremental_paste_guard::install() { Fl::add_system_handler(guard, this); }
