// raster_memory.h - the bytes of a large raster, on huge pages where it can.
//
// A picture of a few MiB written once over (cleared) costs a page fault
// for every 4 KiB page it covers, which takes longer than painting a
// typical picture. A block of at least huge_page bytes is therefore mapped
// on its own, aligned to huge_page and marked for transparent huge pages,
// so the kernel backs it with a few 2 MiB pages (where it allows them; it
// falls back to small pages otherwise). Smaller blocks come from the heap.
// Contents are undefined until written.
#pragma once

#include <cstddef>
#include <cstdint>

class raster_memory {
public:
    static constexpr std::size_t huge_page = std::size_t{2} << 20;

    // `bytes` bytes; throws std::bad_alloc when they cannot be had.
    explicit raster_memory(std::size_t bytes);
    ~raster_memory();
    raster_memory(const raster_memory&) = delete;
    raster_memory& operator=(const raster_memory&) = delete;

    std::uint8_t* bytes() const { return bytes_; }

private:
    std::uint8_t* bytes_ = nullptr;
    void* mapping_ = nullptr;  // the whole mapping, when mapped
    std::size_t mapped_ = 0;
};
