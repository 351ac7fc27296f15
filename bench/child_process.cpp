/*
 * Starts a program directly, waits for it to end, and builds scratch file names from the process
 * id, so two benchmark processes running at once do not share files.
 */
#include "bench/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string temporary_path(const char* suffix)
{
    return "/tmp/florama_bench_" + std::to_string(getpid()) + suffix;
}

bool run_program(const std::vector<std::string>& args, const std::string& output_file)
{
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    // argv points into copies, which must stay unchanged until posix_spawn has returned;
    // posix_spawn wants mutable strings and a null pointer after the last one.
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output_file.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
