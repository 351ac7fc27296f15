// child_process.h - other programs run from the benchmarks, and the scratch
// files they read and write.
//
// The whole-process rows run florama-tool, and the top rasteriser's rows
// run florama-tool trace and the peer's own program; each is started with
// posix_spawn (no shell, so paths need no quoting) and waited for.
#pragma once

#include <string>
#include <vector>

// A file name in /tmp, private to this process, ending in `suffix`.
std::string temporary_path(const char* suffix);

// Runs args[0] with arguments args; standard output goes to `output_file`
// (created or emptied) unless that is empty. True when it exited with 0.
bool run_program(const std::vector<std::string>& args, const std::string& output_file = "");
