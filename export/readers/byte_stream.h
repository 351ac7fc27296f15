// byte_stream.h - the bytes of a file from an offset, read as they are needed.
//
// The SVG and PDF readers parse texts that may be huge or hostile, byte by
// byte, and look a few bytes ahead. A byte_stream holds only a window of the
// file (64 KiB, or what a look ahead asks for) and reads on as it is passed
// over, so a reader holds what it keeps and nothing more of the file.
//
// Usage:
//     byte_stream svg(file, 0);
//     if (svg.peek(4) == "<svg") svg.skip(4);
//     for (int byte; (byte = svg.get()) >= 0;) ...
//     if (svg.failed()) ... a read error
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <sys/types.h>

class byte_stream {
public:
    // The bytes of `file` from `offset` on; the stream owns the file's
    // position from here on.
    byte_stream(std::FILE* file, off_t offset);

    // The next `size` bytes, not passed over; fewer at the end of the file.
    std::string_view peek(std::size_t size);
    // Passes over `size` bytes, at most what peek gave.
    void skip(std::size_t size);
    // The next byte, passed over; -1 at the end of the file.
    int get();
    // Bytes passed over since the offset.
    std::uint64_t position() const { return passed_; }
    // Whether a seek or a read failed (the end of the file is no failure).
    bool failed() const { return failed_; }

private:
    std::FILE* file_;
    std::string window_;
    std::size_t at_ = 0;
    std::uint64_t passed_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};
