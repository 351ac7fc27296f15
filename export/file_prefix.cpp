/*
 * Reads a file from an offset in growing steps: 64 KiB held, then 128, then 256, cut off at the
 * bound. Each step seeks afresh, so other reads of the same FILE between calls do not disturb it.
 */
#include "export/file_prefix.h"

#include <algorithm>

file_prefix::file_prefix(std::FILE* file, off_t offset, std::size_t bound) : file_(file), offset_(offset), bound_(bound)
{
}

bool file_prefix::read_more()
{
    if (failed_ || at_bound())
        return false;
    const std::size_t held = bytes_.size();
    const std::size_t wanted = std::min(bound_ - held, std::max<std::size_t>(held, std::size_t{1} << 16));
    if (fseeko(file_, offset_ + static_cast<off_t>(held), SEEK_SET) != 0) {
        failed_ = true;
        return false;
    }
    bytes_.resize(held + wanted);
    const std::size_t got = std::fread(bytes_.data() + held, 1, wanted, file_);
    bytes_.resize(held + got);
    // A short read without an error is just the end of the file.
    failed_ = got < wanted && std::ferror(file_);
    return got > 0;
}
