#include "app/model/selection_pool.h"

void selection_pool::add_to_pool(std::string_view genome)
{
    // Dropping the oldest before appending keeps the same entries as
    // appending first, without copying a genome that would go at once.
    if (entries_.size() >= capacity) {
        if (entries_.empty())
            return;
        entries_.pop_front();
    }
    entries_.push_back(std::make_shared<const std::string>(genome));
}

std::vector<std::string_view> selection_pool::texts() const
{
    std::vector<std::string_view> texts;
    for (const shared_text& entry : entries_)
        texts.push_back(*entry);
    return texts;
}
