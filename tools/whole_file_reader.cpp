/*
 * Reads a file in 64 KiB blocks until fread returns nothing. If opening fails, content is left as
 * it was; after a read error it holds the bytes read so far.
 */
#include "tools/whole_file_reader.h"

#include <cerrno>
#include <cstdio>
#include <memory>

bool read_whole_file(const std::string& path, std::string& content, int& error)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in) {
        error = errno;
        return false;
    }
    content.clear();
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
        content.append(buffer, got);
    if (std::ferror(in.get())) {
        error = errno;
        return false;
    }
    return true;
}
