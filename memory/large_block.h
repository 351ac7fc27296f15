// large_block.h - a block of memory on huge pages where it can be.
//
// A block of a few MiB written once over costs a page fault for every
// 4 KiB page it covers, which can take longer than the work done in it. A
// block of at least huge_page bytes is therefore mapped on its own, aligned
// to huge_page and marked for transparent huge pages, so the kernel backs
// it with 2 MiB pages where it allows them (small pages otherwise), each
// faulted in when first touched. Smaller blocks come from the heap.
// Contents are undefined until written.
#pragma once

#include <cstddef>
#include <cstdint>

class large_block {
public:
    static constexpr std::size_t huge_page = std::size_t{2} << 20;

    // `bytes` bytes; throws std::bad_alloc when they cannot be had.
    explicit large_block(std::size_t bytes);
    ~large_block();
    large_block(const large_block&) = delete;
    large_block& operator=(const large_block&) = delete;

    std::uint8_t* bytes() const { return bytes_; }

private:
    std::uint8_t* bytes_ = nullptr;
    void* mapping_ = nullptr;  // the whole mapping, when mapped
    std::size_t mapped_ = 0;
};
