// cycle_pace.h - the replacement cycle's pace: one value, the cycle time.
//
// The cycle time is the time of one pass over the gallery, in seconds: the
// one prefs.txt gives (default_cycle_time unless it says otherwise; held to
// max_cycle_time by grid_geometry.h), or the one a resumed gallery saved.
// The pace keys double it (slower, [) or halve it (faster, ]) between
// min_cycle_time and max_cycle_time (input_limits.h, both); a pace already
// faster than min_cycle_time stays as it is. The cycle steps every
// `interval` over the gallery's cells (replacement_cycle.h); the title tells
// the cycle time while it is not prefs.txt's, and a resume save keeps it.
#pragma once

#include "limits/input_limits.h"

#include <cstddef>
#include <optional>

inline constexpr double default_cycle_time = 0.2;

class cycle_pace {
public:
    constexpr cycle_pace() = default;
    constexpr explicit cycle_pace(double cycle_time) : cycle_time_(cycle_time) {}

    double cycle_time() const { return cycle_time_; }
    // Seconds between two steps over `cells` cells (none counts as one).
    double interval(std::size_t cells) const;
    cycle_pace slower() const;
    cycle_pace faster() const;
    // The pace of a resumed gallery whose save says `saved`: held to
    // max_cycle_time; none when it is not above 0 (the pace stays).
    static std::optional<cycle_pace> resumed(double saved);

    bool operator==(const cycle_pace&) const = default;

private:
    double cycle_time_ = default_cycle_time;
};
