/*
 * Serves a file's bytes through a sliding window: peek refills it from the file, skip moves along
 * it without reading, and get combines the two.
 */
#include "export/readers/byte_stream.h"

#include <algorithm>

namespace {

// What one read asks for at least.
constexpr std::size_t read_size = std::size_t{1} << 16;

}  // namespace

byte_stream::byte_stream(std::FILE* file, off_t offset) : file_(file)
{
    failed_ = fseeko(file_, offset, SEEK_SET) != 0;
    ended_ = failed_;
}

std::string_view byte_stream::peek(std::size_t size)
{
    if (window_.size() - at_ < size && !ended_) {
        // Moves the unread bytes to the front, so a view from an earlier peek is invalid after a
        // refill.
        window_.erase(0, at_);
        at_ = 0;
        const std::size_t held = window_.size();
        const std::size_t wanted = std::max(size - held, read_size);
        window_.resize(held + wanted);
        const std::size_t got = std::fread(window_.data() + held, 1, wanted, file_);
        window_.resize(held + got);
        if (got < wanted) {
            ended_ = true;
            failed_ = std::ferror(file_) != 0;
        }
    }
    return std::string_view(window_).substr(at_, size);
}

void byte_stream::skip(std::size_t size)
{
    const std::size_t passed = std::min(size, window_.size() - at_);
    at_ += passed;
    passed_ += passed;
}

int byte_stream::get()
{
    const std::string_view next = peek(1);
    if (next.empty())
        return -1;
    // Only moves at_, so `next` still points at its byte below.
    skip(1);
    return static_cast<unsigned char>(next[0]);
}
