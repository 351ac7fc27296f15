/*
 * A deque with a running byte count: new genomes go in at the back, undo takes from the back, and
 * the limits drop from the front.
 */
#include "app/model/genome_history.h"

void genome_history::remember(std::string genome)
{
    if (genome.size() > undo_history_bytes) {
        forget();
        return;
    }
    bytes_ += genome.size();
    genomes_.push_back(std::move(genome));
    // Stops at the latest with the newest genome alone, which fits the byte budget by the check
    // above.
    while (genomes_.size() > undo_history_depth || bytes_ > undo_history_bytes) {
        bytes_ -= genomes_.front().size();
        genomes_.pop_front();
    }
}

std::optional<std::string> genome_history::take_newest()
{
    if (genomes_.empty())
        return std::nullopt;
    std::string genome = std::move(genomes_.back());
    genomes_.pop_back();
    bytes_ -= genome.size();
    return genome;
}

void genome_history::forget()
{
    genomes_.clear();
    bytes_ = 0;
}
