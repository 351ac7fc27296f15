// block_walk.h - passing over the blocks of a picture file, within a bound.
//
// The PNG, WebP and GIF readers walk a file's chunks or data blocks and pass
// over all but a few. A walk counts the blocks it meets and stops after
// picture_walk_block_limit of them (input_limits.h), so that a file of
// millions of empty chunks is searched in a bounded time. A short block is
// passed over by reading it (a seek costs a system call), a long one by
// seeking.
//
// A block that is read is read a piece at a time (read_declared), so that a
// length declared past the end of the file costs no memory beyond the file.
//
// Usage:
//     block_walk walk(file);
//     while (walk.next()) { ... read a header; walk.pass_over(length); }
//     if (walk.exhausted()) why = walk.refusal("chunks");
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class block_walk {
public:
    explicit block_walk(std::FILE* file) : file_(file) {}

    // Counts one more block; false once the limit is reached.
    bool next();
    bool exhausted() const;
    // Passes over `size` bytes; false when the file fails or ends first
    // (a seek past the end shows only at the next read).
    bool pass_over(std::uint64_t size);
    // "refused: it has more than the N `blocks` a genome search walks".
    static std::string refusal(std::string_view blocks);

private:
    std::FILE* file_;
    std::uint64_t blocks_ = 0;
};

// Appends the next `size` bytes of `file` to `bytes`, 64 KiB at a time;
// false when the file fails or ends first.
bool read_declared(std::FILE* file, std::string& bytes, std::uint64_t size);
