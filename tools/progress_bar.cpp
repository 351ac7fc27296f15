/*
 * Draws a text bar on standard error and wipes it again. The terminal test and the start time are
 * taken once, at construction; drawn_ links show to done, which writes nothing unless a bar is on
 * the line.
 */
#include "tools/progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

progress_bar::progress_bar(std::string label)
    : label_(std::move(label)), terminal_(isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()),
      last_draw_(start_)
{
}

void progress_bar::show(double done)
{
    using namespace std::chrono_literals;
    if (!terminal_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < 1s || (drawn_ && now - last_draw_ < 100ms))
        return;
    last_draw_ = now;
    drawn_ = true;
    constexpr int bar_width = 40;
    done = std::clamp(done, 0.0, 1.0);
    const int filled = static_cast<int>(done * bar_width);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(bar_width - filled), '.');
    std::fprintf(stderr, "\r%s [%s] %3d%%", label_.c_str(), bar.c_str(), static_cast<int>(done * 100));
    std::fflush(stderr);
}

void progress_bar::done()
{
    if (!drawn_)
        return;
    // Overwrites the bar with blanks: 48 is what follows the label, " [" (2), the bar (40), "] "
    // (2), three digits and "%". Change it together with bar_width or the format.
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(label_.size()) + 48, "");
    std::fflush(stderr);
    drawn_ = false;
}
