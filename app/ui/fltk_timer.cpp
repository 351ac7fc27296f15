/*
 * Keeps at most one timeout pending per timer, found again by the pair of callback and timer
 * address.
 */
#include "app/ui/fltk_timer.h"

#include <FL/Fl.H>

void fltk_timer::arm(double seconds, std::function<void()> fire)
{
    // Fl::add_timeout adds to a pending timeout rather than replacing it, so the old one goes
    // first.
    Fl::remove_timeout(on_timeout, this);
    fire_ = std::move(fire);
    Fl::add_timeout(seconds, on_timeout, this);
}

void fltk_timer::disarm() { Fl::remove_timeout(on_timeout, this); }

bool fltk_timer::armed() const { return Fl::has_timeout(on_timeout, const_cast<fltk_timer*>(this)) != 0; }

void fltk_timer::on_timeout(void* timer)
{
    // The function may arm the timer again: run a copy.
    const std::function<void()> fire = static_cast<fltk_timer*>(timer)->fire_;
    fire();
}
