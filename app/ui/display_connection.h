// display_connection.h - the connection to the X display, opened before
// anything else is done.
//
// The toolkit would open it at its first use and, failing, print its own
// "Can't open display" and exit. Trying it first lets florama say in its
// own words what is missing, before it writes or reads any file. The
// toolkit then opens it itself, as it sets the locale for text input and
// its X error handler on the way: without that handler Xlib ends the
// program at the first X error, such as an answer to a clipboard request
// whose window has gone.
#pragma once

#include <string>

// Opens the display for the toolkit; false when there is none, with the
// sentence to tell in `why` ("no display to open the gallery on: ...").
bool open_display(std::string& why);
