// termination_signals.h - ending the gallery as its window does on SIGTERM,
// SIGINT and SIGHUP.
//
// A desktop session that logs out, a `kill`, Ctrl+C in the terminal: each
// ends the program as closing its window would, on the GUI thread, so the
// state for --resume is saved and the journal's session is marked ended.
// The handler only writes a byte to a pipe the toolkit's loop watches
// (Fl::add_fd); the loop runs `on_signal`. A signal handler is given no
// data, so the pipe's writing end is the one file-scope value it reads.
#pragma once

#include <functional>

class termination_signals {
public:
    // Installs the handlers; call once, on the GUI thread, with the
    // toolkit's loop about to run. False when the pipe could not be made
    // (the signals then end the process as they would by default).
    bool install(std::function<void()> on_signal);

private:
    static void on_pipe(int fd, void* self);
    std::function<void()> on_signal_;
};
