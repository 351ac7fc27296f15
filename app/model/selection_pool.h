// selection_pool.h - the bounded list of genome texts that breeding draws from.
//
// Oldest first, copies by value, duplicates kept. An admission appends at the
// back and then drops the front entry if the pool holds more than its
// capacity, so it never drops more than one: with capacity 0 the pool keeps
// at most the newest entry (and an admission into an empty pool leaves it
// empty). A step that finds the pool empty seeds it with one genome, past
// the capacity (gallery.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class selection_pool {
public:
    std::uint32_t capacity = 0;
    // A click admitted a genome, or the pool was resumed: the parents are the
    // user's, and the title names them.
    bool chosen_by_user = false;

    void add_to_pool(std::string_view genome);
    // Puts `genome` in an empty pool whatever the capacity.
    void seed(std::string_view genome) { entries_.emplace_back(genome); }
    // Replaces every entry (a resumed gallery's pool, oldest first).
    void replace(std::vector<std::string> entries) { entries_.assign(entries.begin(), entries.end()); }
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    const std::string& operator[](std::size_t i) const { return entries_[i]; }
    const std::deque<std::string>& entries() const { return entries_; }

private:
    std::deque<std::string> entries_;  // oldest first
};
