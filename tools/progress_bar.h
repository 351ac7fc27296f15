// progress_bar.h - a progress bar on standard error, for long commands.
//
// Shown only when standard error is a terminal, and only once the work has
// run for about a second, so quick commands and redirected output stay
// clean. `show` redraws one line in place ("\r"); `done` clears it.
#pragma once

#include <chrono>
#include <string>

class progress_bar {
public:
    // `label` starts the line, e.g. "render".
    explicit progress_bar(std::string label);
    progress_bar(const progress_bar&) = delete;
    progress_bar& operator=(const progress_bar&) = delete;
    ~progress_bar() { done(); }

    // The part done, 0 to 1 (clamped); redraws at most ten times a second.
    void show(double done);
    // Clears the bar's line if it was drawn.
    void done();

private:
    std::string label_;
    bool terminal_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_draw_;
};
