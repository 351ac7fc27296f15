// one_shot_timer.h - a timer that runs one function once, later.
//
// The gallery's logic keeps time through these: the replacement cycle's
// step, the end of a command's message, the resume saves. The program's
// timers are the toolkit's timeouts (ui/fltk_timer.h); tests use their own.
// GUI thread only.
#pragma once

#include <functional>

class one_shot_timer {
public:
    virtual ~one_shot_timer() = default;
    // Runs `fire` `seconds` from now, replacing what was armed.
    virtual void arm(double seconds, std::function<void()> fire) = 0;
    virtual void disarm() = 0;
    virtual bool armed() const = 0;
};
