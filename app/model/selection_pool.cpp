#include "app/model/selection_pool.h"

#include <algorithm>

void selection_pool::add_to_pool(std::string_view genome, bool clicked)
{
    // Dropping the oldest before appending keeps the same entries as
    // appending first, without copying a genome that would go at once.
    if (entries_.size() >= capacity) {
        if (entries_.empty())
            return;
        entries_.pop_front();
        clicked_.pop_front();
    }
    entries_.push_back(std::make_shared<const std::string>(genome));
    clicked_.push_back(clicked);
}

std::size_t selection_pool::remove(std::string_view genome)
{
    return remove_if([&](std::size_t i) { return *entries_[i] == genome; });
}

std::size_t selection_pool::remove_unclicked()
{
    return remove_if([&](std::size_t i) { return !clicked_[i]; });
}

std::size_t selection_pool::unclicked() const
{
    return static_cast<std::size_t>(std::count(clicked_.begin(), clicked_.end(), false));
}

std::vector<std::string_view> selection_pool::texts() const
{
    std::vector<std::string_view> texts;
    for (const shared_text& entry : entries_)
        texts.push_back(*entry);
    return texts;
}
