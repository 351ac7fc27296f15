// selection_pool.h - the bounded list of genome texts that breeding draws from.
//
// Oldest first, duplicates kept. Each entry holds its text shared: an
// admission copies the genome once, and a resumed pool shares the texts of
// the saved state, however often it names one. An admission appends at the
// back and then drops the front entry if the pool holds more than its
// capacity, so it never drops more than one: with capacity 0 the pool keeps
// at most the newest entry (and an admission into an empty pool leaves it
// empty). A step that finds the pool empty seeds it with one genome, past
// the capacity (gallery.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class selection_pool {
public:
    using shared_text = std::shared_ptr<const std::string>;

    std::uint32_t capacity = 0;
    // A click admitted a genome, or the pool was resumed: the parents are the
    // user's, and the title names them.
    bool chosen_by_user = false;

    void add_to_pool(std::string_view genome);
    // Puts `genome` in an empty pool whatever the capacity.
    void seed(std::string_view genome) { entries_.push_back(std::make_shared<const std::string>(genome)); }
    // Replaces every entry (a resumed gallery's pool, oldest first).
    void replace(std::vector<shared_text> entries) { entries_.assign(entries.begin(), entries.end()); }
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    const std::string& operator[](std::size_t i) const { return *entries_[i]; }
    // The entries' texts, oldest first.
    std::vector<std::string_view> texts() const;

private:
    std::deque<shared_text> entries_;  // oldest first
};
