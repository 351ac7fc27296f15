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
// Each entry remembers whether a click admitted it: the others came from the
// genome file (or a page browsed, or a seeding). Delete takes a genome out,
// Shift+Delete every entry no click admitted; nothing else removes entries
// but the admission rule. A resumed pool's entries count as clicked: the
// journal does not keep where they came from.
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

    // `clicked`: a click admits it.
    void add_to_pool(std::string_view genome, bool clicked = false);
    // Puts `genome` in an empty pool whatever the capacity.
    void seed(std::string_view genome)
    {
        entries_.push_back(std::make_shared<const std::string>(genome));
        clicked_.push_back(false);
    }
    // Replaces every entry (a resumed gallery's pool, oldest first).
    void replace(std::vector<shared_text> entries)
    {
        entries_.assign(entries.begin(), entries.end());
        clicked_.assign(entries_.size(), true);
    }
    void clear()
    {
        entries_.clear();
        clicked_.clear();
    }
    // Removes every entry of `genome`; how many there were.
    std::size_t remove(std::string_view genome);
    // Removes every entry no click admitted; how many there were.
    std::size_t remove_unclicked();
    std::size_t unclicked() const;
    // The entries with their clicks, to put back later as they were.
    struct saved_entries {
        std::vector<shared_text> texts;
        std::vector<bool> clicked;
    };
    saved_entries saved() const { return {{entries_.begin(), entries_.end()}, {clicked_.begin(), clicked_.end()}}; }
    void restore(const saved_entries& saved)
    {
        entries_.assign(saved.texts.begin(), saved.texts.end());
        clicked_.assign(saved.clicked.begin(), saved.clicked.end());
    }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    const std::string& operator[](std::size_t i) const { return *entries_[i]; }
    // The entries' texts, oldest first.
    std::vector<std::string_view> texts() const;

private:
    // Removes the entries whose index `doomed` names, keeping the order.
    template <class Doomed>
    std::size_t remove_if(Doomed doomed)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (!doomed(i)) {
                entries_[kept] = entries_[i];
                clicked_[kept] = clicked_[i];
                ++kept;
            }
        const std::size_t removed = entries_.size() - kept;
        entries_.resize(kept);
        clicked_.resize(kept);
        return removed;
    }

    std::deque<shared_text> entries_;  // oldest first
    std::deque<bool> clicked_;         // of each entry
};
