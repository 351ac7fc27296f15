// incremental_paste_guard.h - refusing clipboard texts too large to paste.
//
// An X11 selection owner sends a large text (above about 1 MB from xclip) in
// increments announced by a property of type INCR. The toolkit's own
// incremental transfer has been seen to crash at a few megabytes, and no
// genome is that long, so such a transfer is refused before the toolkit sees
// it: the paste leaves the cell unchanged and the program beeps
// (FL_BEEP_ERROR). The refused text is still taken from the owner, chunk by
// chunk, and thrown away unread, so that the owner ends its transfer rather
// than write into a later paste. Texts sent in one piece are pasted as usual.
#pragma once

// Installs the guard as a toolkit system handler; call once, after the
// display is open.
void install_incremental_paste_guard();
