/*
 * Derives step intervals and new paces from one cycle time; each change returns a new value and
 * leaves the old one alone.
 */
#include "app/model/cycle_pace.h"

#include <algorithm>

double cycle_pace::interval(std::size_t cells) const
{
    return cycle_time_ / static_cast<double>(std::max<std::size_t>(cells, 1));
}

cycle_pace cycle_pace::slower() const { return cycle_pace(std::clamp(cycle_time_ * 2, min_cycle_time, max_cycle_time)); }

cycle_pace cycle_pace::faster() const
{
    // The outer min keeps a pace already below min_cycle_time from being slowed to it by the inner
    // max.
    return cycle_pace(std::min(std::max(cycle_time_ / 2, min_cycle_time), cycle_time_));
}

std::optional<cycle_pace> cycle_pace::resumed(double saved)
{
    const double cycle_time = std::min(saved, max_cycle_time);
    // A NaN passes through the min above and fails this comparison, so it gives none as well.
    if (cycle_time > 0)
        return cycle_pace(cycle_time);
    return std::nullopt;
}
