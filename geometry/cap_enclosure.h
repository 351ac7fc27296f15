// cap_enclosure.h - the cosine and sine of a round cap's angles, each
// enclosed within cap_enclosure::error of its correctly rounded value, at a
// few operations a vertex instead of a correctly rounded evaluation.
//
// A stroke's cap angles are double(t) for t = a + pi/2 + k step (start cap)
// and t = a + 3 pi/2 + k step (end cap), summed in extended precision, where
// a is the correctly rounded atan2 of the stroke's direction (dy, dx). Each
// angle is a plus an offset that, for one step, is nearly the same for every
// stroke. So:
// - cos a and sin a come from the direction itself, dx / |d| and dy / |d|
//   in double (|d| by a double square root);
// - the cosine and sine of each offset come from a reference offset of the
//   same cap and index, made at a step's second stroke, whose correctly
//   rounded cosine and sine are kept for the last few steps met (a
//   picture's strokes come in a few thicknesses, often alternating), moved
//   to this stroke's offset by its first-order term (the offsets differ by
//   a few units in the last place);
// - the angle's cosine and sine follow by the angle-sum formulas.
// An angle with no such enclosure (a step's first stroke, a direction too
// small or large to normalise) is enclosed by enclose_alone: two polynomial
// sines, still far cheaper than rounding correctly.
// The error budget (docs/portable-arithmetic.md, "Round caps and colours
// decided on their grids") sums to under 2.5e-15; `error` allows ten times
// that.
//
// Usage, per stroke:
//     enclosure.set_direction(dx, dy, a, step);
//     if (!enclosure.enclose(double(t), false, k, cos, sin))
//         cap_enclosure::enclose_alone(double(t), cos, sin);
#pragma once

#include "numeric/extended.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

class cap_enclosure {
public:
    // Bound on |enclosed value - correctly rounded value|, for cosines and
    // sines alike.
    static constexpr double error = 0x1p-45;

    // The stroke's direction as doubles, a = correctly_rounded_atan2(dy, dx),
    // and its cap angle step (what trace uses).
    void set_direction(double dx, double dy, extended a, extended step);
    // The cosine and sine of `angle`, the index-th angle (0 the first) of
    // the start cap or of the end cap, within `error`; false when this
    // angle has no enclosure (the step is new, its offset is not near the
    // reference one, or the direction is too small or large to normalise in
    // double).
    // Inline: it runs once per cap vertex.
    bool enclose(double angle, bool end_cap, std::size_t index, double& cos, double& sin)
    {
        if (!enclosing_)
            return false;
        const std::vector<reference>& references = end_cap ? steps_[0].end : steps_[0].start;
        if (index >= references.size()) [[unlikely]]
            return enclose_first_time(angle, end_cap, index, cos, sin);
        // Exact but for the extended rounding of the difference of two
        // doubles.
        const extended offset = static_cast<extended>(angle) - a_;
        const reference& near = references[index];
        const double delta = static_cast<double>(offset - near.offset);
        // Offsets of one index differ by roundings, far below this; the
        // bound keeps the dropped second-order terms below 2^-61.
        if (!(std::fabs(delta) <= 0x1p-30))
            return false;
        const double cos_offset = near.cos - near.sin * delta;
        const double sin_offset = near.sin + near.cos * delta;
        cos = cos_a_ * cos_offset - sin_a_ * sin_offset;
        sin = sin_a_ * cos_offset + cos_a_ * sin_offset;
        return true;
    }
    // The cosine and sine of any cap angle (|angle| <= 16) within `error`,
    // from enclosed_sin alone.
    static void enclose_alone(double angle, double& cos, double& sin);

private:
    // A cap angle's offset from a, and its correctly rounded cosine and sine.
    struct reference {
        double offset;
        double cos, sin;
    };
    struct step_references {
        extended step = std::numeric_limits<extended>::quiet_NaN();
        // Strokes seen with this step; the references, which are rounded
        // correctly, are made from the second on, so a step met once costs
        // no correctly rounded angle.
        unsigned strokes = 0;
        std::vector<reference> start, end;
    };
    // enclose for an index without a reference: makes the next one (the
    // angle's offset, rounded correctly), if it is next, and encloses by it.
    bool enclose_first_time(double angle, bool end_cap, std::size_t index, double& cos, double& sin);
    // How many steps keep their references, the one in use first and the
    // least recently used last.
    static constexpr std::size_t steps_kept = 8;

    // Whether this stroke's angles get enclosures.
    bool enclosing_ = false;
    double cos_a_ = 0, sin_a_ = 0;
    extended a_ = 0;
    step_references steps_[steps_kept];
};
