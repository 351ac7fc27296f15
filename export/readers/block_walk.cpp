/*
 * Bounds the work of walking a file's blocks: how many are visited, and how much memory a declared
 * size can claim.
 */
#include "export/readers/block_walk.h"

#include "limits/input_limits.h"

#include <algorithm>
#include <sys/types.h>

namespace {

// Blocks up to this size are read rather than seeked over.
constexpr std::uint64_t longest_read_pass = std::uint64_t{1} << 16;

}  // namespace

bool block_walk::next()
{
    if (exhausted())
        return false;
    ++blocks_;
    return true;
}

bool block_walk::exhausted() const { return blocks_ >= picture_walk_block_limit; }

bool block_walk::pass_over(std::uint64_t size)
{
    // A seek beyond the end of the file succeeds, so a long block cut short shows only at a later
    // read, while a short one fails here at once.
    if (size > longest_read_pass)
        return fseeko(file_, static_cast<off_t>(size), SEEK_CUR) == 0;
    char scratch[longest_read_pass];
    return std::fread(scratch, 1, static_cast<std::size_t>(size), file_) == size;
}

std::string block_walk::refusal(std::string_view blocks)
{
    return "refused: it has more than the " + std::to_string(picture_walk_block_limit) + " " + std::string(blocks) +
           " a genome search walks";
}

bool read_declared(std::FILE* file, std::string& bytes, std::uint64_t size)
{
    // Memory grows with the bytes that arrive, not with the size declared: if 1 GiB is declared
    // and 100 bytes remain, the string grows by 65536, is trimmed to the 100 read, and the result
    // is false.
    while (size > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min(size, longest_read_pass));
        const std::size_t had = bytes.size();
        bytes.resize(had + piece);
        const std::size_t got = std::fread(bytes.data() + had, 1, piece, file);
        bytes.resize(had + got);
        if (got < piece)
            return false;
        size -= piece;
    }
    return true;
}
