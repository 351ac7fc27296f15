// file_prefix.h - the bytes of a file from an offset, read a little at a time.
//
// The picture readers look for a few things near a known place in files
// that may be huge or hostile. A file_prefix holds the bytes read so far
// from its offset and reads more on demand, doubling what it holds each
// time, never past a bound the caller sets: parsing what is held again
// after each doubling costs at most twice one parse of the whole.
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>

class file_prefix {
public:
    // Bytes of `file` from `offset` on, never more than `bound` of them.
    file_prefix(std::FILE* file, off_t offset, std::size_t bound);

    // The bytes read so far.
    const std::string& bytes() const { return bytes_; }
    // Reads more (twice what is held, at least 64 KiB); false at the end of
    // the file, at the bound, or on a read error (`failed` tells).
    bool read_more();
    bool failed() const { return failed_; }
    bool at_bound() const { return bytes_.size() >= bound_; }

private:
    std::FILE* file_;
    off_t offset_;
    std::size_t bound_;
    std::string bytes_;
    bool failed_ = false;
};
