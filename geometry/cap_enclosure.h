// cap_enclosure.h - the cosine and sine of a round cap's angles, each
// enclosed within cap_enclosure::error of its correctly rounded value, at a
// few operations a vertex instead of a correctly rounded evaluation.
//
// A stroke's cap angles are double(t) for t = a + pi/2 + k step (start cap)
// and t = a + 3 pi/2 + k step (end cap), k = 1, 2, ..., summed in extended
// precision, where a is the correctly rounded atan2 of the stroke's
// direction (dy, dx). Each angle is a plus an offset that, for one step, is
// the same for every stroke but for the roundings of the sums. So:
// - cos a and sin a come from the direction itself, dx / |d| and dy / |d|
//   in double (|d| by a double square root);
// - the k-th offset of each cap is taken as the one the extended sums give
//   from a = 0, pi/2 + k step (3 pi/2 + k step), rounded to double; its
//   correctly rounded cosine and sine are kept for the last few steps met
//   (a picture's strokes come in a few thicknesses, often alternating),
//   made from a step's second stroke on;
// - the angle's cosine and sine follow by the angle-sum formulas. The
//   stroke's own angle differs from a plus that offset by the roundings of
//   both sums alone (under 2^-46 over the at most 16,386 angles of a cap),
//   which the error bound takes in.
// So an angle's enclosure needs only its cap and index, not the angle; and
// for most steps each cap's count of angles follows from the step alone, so
// a stroke needs its angles only where a vertex is rounded correctly. A
// stroke with no such enclosures (a step's first stroke, a direction too
// small or large to normalise) encloses each angle by enclose_alone: two
// polynomial sines, still far cheaper than rounding correctly.
// The error budget (docs/portable-arithmetic.md, "Round caps and colours
// decided on their grids") sums to under 1.5e-14; `error` (2.8e-14) allows
// for it.
//
// Usage, per stroke:
//     enclosure.set_direction(dx, dy, step);
//     if (enclosure.enclosing() && enclosure.counts(n, m))  // else sum the angles to count them
//         const double_pair cos_sin = enclosure.cap(false, n).at(k - 1);  // start cap, k-th angle
//     else
//         cap_enclosure::enclose_alone(double(t), cos, sin);
#pragma once

#include "numeric/double_pair.h"
#include "numeric/extended.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

class cap_enclosure {
    // The correctly rounded cosine and sine of one cap offset.
    // Each in both lanes, as the angle sum takes it.
    struct reference {
        double_pair cos, sin;
    };

public:
    // Bound on |enclosed value - correctly rounded value|, for cosines and
    // sines alike.
    static constexpr double error = 0x1p-45;

    // The stroke's direction as doubles, and its cap angle step (what
    // trace uses).
    void set_direction(double dx, double dy, extended step);
    // Whether this stroke's angles have enclosures here: false for a step's
    // first stroke and for directions too small or large to normalise in
    // double.
    bool enclosing() const { return enclosing_; }
    // How many angles each cap of this step has, into start and end, when
    // the roundings of the angle sums cannot change it; false when they
    // might (then only the sums tell).
    bool counts(std::size_t& start, std::size_t& end) const
    {
        const step_references& kept = steps_[current_];
        start = kept.start_count;
        end = kept.end_count;
        return kept.counted;
    }
    // The cosines and sines of one cap's angles: a reference's, turned by
    // the stroke's direction.
    class directions {
    public:
        // The index-th angle's (0 the first) cosine and sine, within
        // `error`: cos a cos d - sin a sin d and sin a cos d + cos a sin d.
        double_pair at(std::size_t index) const
        {
            const reference& offset = offsets_[index];
            return cos_sin_a_ * offset.cos + minus_sin_cos_a_ * offset.sin;
        }

    private:
        friend cap_enclosure;
        const reference* offsets_;
        double_pair cos_sin_a_, minus_sin_cos_a_;
    };
    // The first `count` angles of the start cap or of the end cap; only
    // while enclosing().
    directions cap(bool end_cap, std::size_t count)
    {
        std::vector<reference>& references = end_cap ? steps_[current_].end : steps_[current_].start;
        if (count > references.size()) [[unlikely]]
            add_references(end_cap, count);
        directions d;
        d.offsets_ = references.data();
        d.cos_sin_a_ = double_pair{cos_a_, sin_a_};
        d.minus_sin_cos_a_ = double_pair{-sin_a_, cos_a_};
        return d;
    }
    // The cosine and sine of any cap angle (|angle| <= 16) within `error`,
    // from enclosed_sin alone.
    static void enclose_alone(double angle, double& cos, double& sin);

private:
    struct step_references {
        extended step = std::numeric_limits<extended>::quiet_NaN();
        // Strokes seen with this step; the references, which are rounded
        // correctly, are made from the second on, so a step met once costs
        // no correctly rounded angle.
        unsigned strokes = 0;
        // Each cap's offsets, and the extended sum that the next one comes
        // from.
        std::vector<reference> start, end;
        extended start_sum = 0, end_sum = 0;
        // Each cap's angle count, when the step alone decides it.
        bool counted = false;
        std::size_t start_count = 0, end_count = 0;
        // The uses_ of the last stroke with this step.
        std::uint64_t used = 0;
    };
    // How many angles each cap of this step has, when the step alone
    // decides it.
    static bool cap_counts(extended step, std::size_t& start, std::size_t& end);
    // Makes the references of one cap's first `count` angles.
    void add_references(bool end_cap, std::size_t count);
    // How many steps keep their references; a new one takes the place of
    // the least recently used.
    static constexpr std::size_t steps_kept = 8;

    // Whether this stroke's angles get enclosures.
    bool enclosing_ = false;
    double cos_a_ = 0, sin_a_ = 0;
    step_references steps_[steps_kept];
    // The step in use, and how many strokes have set one.
    std::size_t current_ = 0;
    std::uint64_t uses_ = 0;
};
