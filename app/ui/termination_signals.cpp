/*
 * Turns a signal into an ordinary call on the toolkit's loop: the handler writes a byte to a pipe,
 * and on_pipe, called when the other end is readable, runs the stored function.
 */
#include "app/ui/termination_signals.h"

#include <FL/Fl.H>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Written by the signal handler, which is given no data.
volatile std::sig_atomic_t signal_pipe_writer = -1;

void write_to_pipe(int)
{
    const char byte = 1;
    const int fd = signal_pipe_writer;
    if (fd >= 0)
        (void)!write(fd, &byte, 1);
}

}  // namespace

bool termination_signals::install(std::function<void()> on_signal)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    // The function, the writing end and the watch are all set before the first sigaction, so no
    // signal finds them missing.
    on_signal_ = std::move(on_signal);
    signal_pipe_writer = ends[1];
    Fl::add_fd(ends[0], FL_READ, on_pipe, this);
    struct sigaction action {};
    action.sa_handler = write_to_pipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    return true;
}

void termination_signals::on_pipe(int fd, void* self)
{
    char bytes[16];
    // The pipe is non-blocking, so read fails once it is empty and ends the loop. Several waiting
    // bytes make one call.
    while (read(fd, bytes, sizeof bytes) > 0) {
    }
    static_cast<termination_signals*>(self)->on_signal_();
}
