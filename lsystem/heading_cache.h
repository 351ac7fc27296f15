// heading_cache.h - the directions of a walk's headings, kept from the
// measuring walk for the drawing walks.
//
// The turtle steps by the cosine and sine of its heading rounded to double,
// computed in one place, direction_of, correctly rounded (so the same on
// every machine). Headings of a long picture grow far past 2 pi (to about
// 2e11 radians in a genome of a million strokes), where every sine needs a
// slow argument reduction. The measuring walk and
// each drawing walk meet the same headings in the same order, so the
// measuring walk keeps every new heading with its direction, and a drawing
// walk takes them back in that order. An entry is used only for a heading
// with the very same bits, so a walk that meets other headings computes
// them, never takes a wrong one. At most `limit` entries are kept (24 bytes
// each, in one block on huge pages: large_block.h); later headings are
// computed again by every walk.
#pragma once

#include "lsystem/byte_count.h"
#include "memory/large_block.h"
#include "numeric/correctly_rounded.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

struct heading_direction {
    double cos, sin;
};

// The cosine and sine the turtle steps by for `heading`.
inline heading_direction direction_of(double heading)
{
    const sine_and_cosine both = correctly_rounded_sin_cos(heading);
    return {both.cos, both.sin};
}

class heading_cache {
public:
    static constexpr std::size_t limit = std::size_t{1} << 20;

    heading_cache() = default;
    // A copy keeps the same entries in a block of its own.
    heading_cache(const heading_cache& other) : size_(other.size_), capacity_(other.capacity_)
    {
        if (capacity_ > 0) {
            block_ = std::make_unique<large_block>(capacity_ * sizeof(entry));
            std::memcpy(entries(), other.entries(), size_ * sizeof(entry));
        }
    }
    heading_cache& operator=(const heading_cache& other)
    {
        if (this != &other)
            *this = heading_cache(other);
        return *this;
    }
    heading_cache(heading_cache&& other) noexcept
        : block_(std::move(other.block_)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0))
    {
    }
    heading_cache& operator=(heading_cache&& other) noexcept
    {
        block_ = std::move(other.block_);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        return *this;
    }

    // Forgets every entry and frees their memory.
    void clear()
    {
        block_.reset();
        size_ = capacity_ = 0;
    }

    // Forgets every entry and makes room for those of a measuring walk of
    // `text`: a walk's heading changes only at a "$" or a "]". Throws
    // std::bad_alloc when the room cannot be had.
    void prepare(std::string_view text)
    {
        clear();
        const std::size_t changes = count_byte(text, '$') + count_byte(text, ']');
        capacity_ = std::min(changes, limit);
        if (capacity_ > 0)
            block_ = std::make_unique<large_block>(capacity_ * sizeof(entry));
    }

    // The direction of the next heading of a measuring walk, kept while
    // there is room.
    heading_direction measure(double heading)
    {
        const heading_direction direction = direction_of(heading);
        if (size_ < capacity_)
            entries()[size_++] = {heading, direction};
        return direction;
    }

    // The direction of heading number n (from 0) of a drawing walk.
    heading_direction recall(std::size_t n, double heading) const
    {
        if (n < size_) {
            const entry& kept = entries()[n];
            if (std::bit_cast<std::uint64_t>(kept.heading) == std::bit_cast<std::uint64_t>(heading))
                return kept.direction;
        }
        return direction_of(heading);
    }

private:
    struct entry {
        double heading;
        heading_direction direction;
    };
    entry* entries() const { return reinterpret_cast<entry*>(block_->bytes()); }

    std::unique_ptr<large_block> block_;  // room for capacity_ entries
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
