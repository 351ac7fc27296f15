// fuzz_target.h - what every fuzz target in this directory shares.
//
// A target is one source file defining LLVMFuzzerTestOneInput. It is built
// twice: with clang and libFuzzer (ASan + UBSan) to search for faults, and
// with the project's own compiler plus replay_main.cpp as a plain program
// that feeds it the seed corpus and every past crasher, so `make test` keeps
// them fixed without clang.
//
// A target reports a broken promise of the engine through fuzz_require, which
// aborts: libFuzzer then saves the input, and a replay fails loudly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

inline void fuzz_require(bool holds, const char* promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz target: broken promise: %s\n", promise);
    std::abort();
}

// A scratch file of this process's own, "/dev/shm/TARGET.PID" (memory: a
// file rewritten on a disk's file system is flushed at each close), else
// in /tmp, removed at exit, for a target that puts its input in a file.
inline const std::string& fuzz_scratch_path(const char* target)
{
    static const std::string path = (access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/") + std::string(target) +
                                    "." + std::to_string(getpid());
    [[maybe_unused]] static const int removal = std::atexit([] { std::remove(path.c_str()); });
    return path;
}
