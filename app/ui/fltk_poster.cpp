#include "app/ui/fltk_poster.h"

#include <FL/Fl.H>

fltk_poster::fltk_poster()
{
    Fl::add_check(run_posted, this);
    // The toolkit makes the lock of its awake queue on first use, unguarded:
    // it is made here, on the GUI thread, before any other thread can post.
    Fl::awake(run_posted, this);
}

fltk_poster::~fltk_poster() { Fl::remove_check(run_posted, this); }

void fltk_poster::post(std::function<void()> work)
{
    {
        const std::lock_guard lock(mutex_);
        posted_.push_back(std::move(work));
    }
    // A full queue of awake calls still wakes the loop: the check runs it.
    Fl::awake(run_posted, this);
}

void fltk_poster::run_posted(void* poster)
{
    auto& self = *static_cast<fltk_poster*>(poster);
    for (;;) {
        std::function<void()> work;
        {
            const std::lock_guard lock(self.mutex_);
            if (self.posted_.empty())
                return;
            work = std::move(self.posted_.front());
            self.posted_.pop_front();
        }
        work();
    }
}
