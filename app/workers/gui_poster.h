// gui_poster.h - the one way back to the GUI thread.
//
// A thread that has a result for the gallery (a finished picture, the
// genomes read at start-up, a written export) posts a function; the GUI
// thread runs it, in posting order, as soon as it can. Widgets are touched
// only there. A post is never lost: the program's poster (ui/fltk_poster.h)
// keeps every function until the GUI thread has run it, however busy the
// toolkit's own wake-up queue is.
#pragma once

#include <functional>

class gui_poster {
public:
    virtual ~gui_poster() = default;
    // Any thread.
    virtual void post(std::function<void()> work) = 0;
};
