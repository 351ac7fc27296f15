// fltk_timer.h - a one_shot_timer on the toolkit's timeouts.
//
// The timeout carries the timer itself as its data, so any number of
// timers share one callback. GUI thread only; the timer must outlive what
// it arms (the program's live as long as the process).
#pragma once

#include "app/model/one_shot_timer.h"

class fltk_timer final : public one_shot_timer {
public:
    fltk_timer() = default;
    fltk_timer(const fltk_timer&) = delete;
    fltk_timer& operator=(const fltk_timer&) = delete;
    ~fltk_timer() override { disarm(); }

    void arm(double seconds, std::function<void()> fire) override;
    void disarm() override;
    bool armed() const override;

private:
    static void on_timeout(void* timer);
    std::function<void()> fire_;
};
