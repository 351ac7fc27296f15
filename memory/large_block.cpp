#include "memory/large_block.h"

#include <new>
#include <sys/mman.h>

large_block::large_block(std::size_t bytes)
{
    if (bytes < huge_page) {
        bytes_ = new std::uint8_t[bytes];
        return;
    }
    // Whole huge pages, plus one to find an aligned start in.
    const std::size_t rounded = (bytes + huge_page - 1) / huge_page * huge_page;
    if (rounded < bytes)
        throw std::bad_alloc();
    mapped_ = rounded + huge_page;
    mapping_ = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = (reinterpret_cast<std::uintptr_t>(mapping_) + huge_page - 1) & ~(huge_page - 1);
    bytes_ = reinterpret_cast<std::uint8_t*>(start);
    // Only advice: without huge pages the block works as well, more slowly.
    madvise(bytes_, rounded, MADV_HUGEPAGE);
}

large_block::~large_block()
{
    if (mapping_)
        munmap(mapping_, mapped_);
    else
        delete[] bytes_;
}
