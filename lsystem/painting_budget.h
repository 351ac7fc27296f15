// painting_budget.h - a bound on the work of painting one picture.
//
// Exact painting costs each stroke its walk and outline plus every pixel of
// its box, so a short genome whose strokes are thick and pile up (millions
// of strokes, each over half the picture) would keep the program busy for
// many minutes. Each stroke is therefore charged before it is painted:
//   stroke_charge                    the turtle's step, outline and caps
// + vertex_charge x cap vertices     as stroke_outline.h counts them
// + edge_charge x the perimeter of its box, in pixels, as far as the
//   canvas walks edges (its outlines' clip frame): a stroke that precision
//   loss puts outside the raster still has its edges walked
// + the pixels of its box inside the raster.
// Once a stroke would take the total past the limit, that stroke and every
// later one are left out, so the cut is the same on every run and with
// every canvas. A unit is about one blended pixel; the default limit is
// default_painting_budget (input_limits.h). What a unit and the limit cost
// in time, and how much of the limit pictures use: docs/performance.md.
#pragma once

#include "geometry/exact_floor.h"
#include "geometry/stroke_outline.h"
#include "limits/input_limits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

class painting_budget {
public:
    static constexpr std::uint64_t stroke_charge = 160;
    static constexpr std::uint64_t vertex_charge = 24;
    static constexpr std::uint64_t edge_charge = 2;

    // A budget of `limit` units for a width x height raster.
    painting_budget(int width, int height, std::uint64_t limit = default_painting_budget)
        : width_(width), height_(height), left_(limit)
    {
    }

    // Charges one stroke (pixels, as given to stroke_segment); false when it
    // does not fit, which spends the budget for good.
    bool charge(extended x0, extended y0, extended x1, extended y1, extended thickness,
                bool round_caps)
    {
        // Every stroke costs something, so an emptied budget fits none.
        const std::uint64_t cost = cost_of(x0, y0, x1, y1, thickness, round_caps, width_, height_);
        if (cost > left_) {
            left_ = 0;
            return false;
        }
        left_ -= cost;
        return true;
    }

    // What one stroke is charged on a width x height raster. Non-finite
    // values cost no more than a stroke over the whole raster.
    static std::uint64_t cost_of(extended x0, extended y0, extended x1, extended y1,
                                 extended thickness, bool round_caps, int width, int height)
    {
        const extended r = extended_fabs(thickness) * 0.5;
        const axis_reach across = reach_of(x0, x1, r), down = reach_of(y0, y1, r);
        std::uint64_t cost = stroke_charge + pixels_in_box(across, width) * pixels_in_box(down, height);
        const extended perimeter = 2 * (walked_span(across, width) + walked_span(down, height));
        // The perimeter lies within the walk frame: far below 2^53.
        cost += edge_charge * whole_to_integer(exact_ceil(perimeter));
        if (round_caps)
            cost += vertex_charge * 2 * stroke_outline::cap_vertices(thickness);
        return cost;
    }

private:
    // How far a stroke from a0 to a1 reaches along one axis, r beyond its
    // ends.
    struct axis_reach {
        extended low, high;
    };
    static axis_reach reach_of(extended a0, extended a1, extended r)
    {
        return {std::min(a0, a1) - r, std::max(a0, a1) + r};
    }

    // Pixels along one axis that a stroke reaching `reach` may touch,
    // within 0 .. size.
    static std::uint64_t pixels_in_box(axis_reach reach, int size)
    {
        const extended low = std::max(exact_floor(reach.low), extended(0));
        const extended high = std::min(exact_floor(reach.high), static_cast<extended>(size - 1));
        if (!(high >= low))
            return 0;
        return whole_to_integer(high - low) + 1;
    }

    // The length along one axis of a stroke's box within the walk frame;
    // 0 for NaN.
    static extended walked_span(axis_reach reach, int size)
    {
        constexpr extended frame = stroke_outline::clip_margin;
        const extended low = std::clamp(reach.low, -frame, size + frame);
        const extended high = std::clamp(reach.high, -frame, size + frame);
        return high > low ? high - low : 0;
    }

    int width_;
    int height_;
    std::uint64_t left_;
};
