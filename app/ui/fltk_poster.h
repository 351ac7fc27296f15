// fltk_poster.h - the program's way back to the GUI thread (gui_poster.h).
//
// Posted functions wait in a queue of the poster's own; a post wakes the
// toolkit's loop with Fl::awake, and the GUI thread runs the queue from the
// awake callback and, in case the toolkit's bounded queue of awake calls was
// full, from a check the loop runs before it sleeps: Fl::awake wakes the
// loop even when it cannot queue its callback, so nothing posted waits for
// another event. Needs Fl::lock() taken once, before the poster is made; make
// it before any thread that posts.
#pragma once

#include "app/workers/gui_poster.h"

#include <deque>
#include <functional>
#include <mutex>

class fltk_poster final : public gui_poster {
public:
    fltk_poster();
    ~fltk_poster() override;
    fltk_poster(const fltk_poster&) = delete;
    fltk_poster& operator=(const fltk_poster&) = delete;

    void post(std::function<void()> work) override;

private:
    static void run_posted(void* poster);
    std::mutex mutex_;
    std::deque<std::function<void()>> posted_;
};
