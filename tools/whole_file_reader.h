// whole_file_reader.h - the whole content of a file, byte for byte.
#pragma once

#include <string>

// True with the content in `content`; false with the system's reason
// (errno) in `error` when the file cannot be read.
bool read_whole_file(const std::string& path, std::string& content, int& error);
