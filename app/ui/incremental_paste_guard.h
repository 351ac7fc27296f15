// incremental_paste_guard.h - refusing clipboard texts too large to paste.
//
// An X11 selection owner sends a large text in increments announced by a
// property of type INCR (at what size, and where the toolkit's own
// incremental transfer was seen to crash: docs/performance.md). That
// transfer is not to be trusted, and no genome is that long, so such a
// transfer is refused before the toolkit sees it: the paste leaves the cell unchanged and the program beeps
// (FL_BEEP_ERROR). The refused text is still taken from the owner, chunk by
// chunk, and thrown away unread, so that the owner ends its transfer rather
// than write into a later paste. An owner may never end (it stalls, or sends
// chunks without end): the draining stops as soon as the program asks for a
// selection again (`transfer_asked`, a paste; a drop's XdndDrop), since the
// chunks of the new transfer go to the same property and must be read, not
// thrown away. Texts sent in one piece are pasted as usual,
// unless they are not text (neither bytes nor a list of targets) or larger
// than paste_property_limit (input_limits.h): those are refused the same
// way, since the toolkit would read them whole whatever size they announce.
#pragma once

#include <X11/Xlib.h>

class incremental_paste_guard {
public:
    // Installs the guard as a toolkit system handler, with itself as the
    // handler's data; call once, after the display is open. The guard must
    // live as long as the toolkit's loop runs.
    void install();
    // The program is about to ask for a selection (V): a refused transfer
    // still being drained is given up.
    void transfer_asked();

private:
    static int guard(void* event, void* self);
    int refuse_unfit_transfer(const XSelectionEvent& event);
    int drop_refused_chunk(const XPropertyEvent& event);

    // Where the owner of a refused transfer writes its chunks; None when no
    // transfer is being drained.
    Window draining_window_ = None;
    Atom draining_property_ = None;
};
