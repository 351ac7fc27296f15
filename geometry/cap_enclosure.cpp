#include "geometry/cap_enclosure.h"

#include "geometry/exact_floor.h"
#include "numeric/correctly_rounded.h"
#include "numeric/pi.h"

#include <algorithm>
#include <cmath>

void cap_enclosure::set_direction(double dx, double dy, extended step)
{
    if (!(steps_[current_].step == step)) {
        std::size_t found = 0;
        while (found < steps_kept && !(steps_[found].step == step))
            ++found;
        if (found == steps_kept) {
            found = static_cast<std::size_t>(
                std::min_element(steps_, steps_ + steps_kept,
                                 [](const step_references& a, const step_references& b) { return a.used < b.used; }) -
                steps_);
            step_references& oldest = steps_[found];
            oldest.step = step;
            oldest.strokes = 0;
            oldest.start.clear();
            oldest.end.clear();
            oldest.start_sum = half_pi;
            oldest.end_sum = three_half_pi;
            oldest.counted = cap_counts(step, oldest.start_count, oldest.end_count);
        }
        current_ = found;
    }
    step_references& kept = steps_[current_];
    kept.used = ++uses_;
    if (kept.strokes < 2)
        ++kept.strokes;
    // Within these bounds the squares neither overflow nor lose their sum
    // to underflow, so dx / |d| errs by a few units in the last place.
    // Outside them, and for a step's first stroke, angles have no
    // enclosure here (enclose_alone serves them).
    const double largest = std::max(std::fabs(dx), std::fabs(dy));
    enclosing_ = kept.strokes >= 2 && largest >= 0x1p-450 && largest <= 0x1p450;
    if (enclosing_) {
        const double length = std::sqrt(dx * dx + dy * dy);
        cos_a_ = dx / length;
        sin_a_ = dy / length;
    }
}

// A cap's k-th angle sum is a + pi/2 + k step (start cap; a + 3 pi/2 +
// k step for the end cap) but for the k + 1 extended roundings that made it,
// each at most 2^-61 (every sum stays below 16), and its bound, a + 3 pi/2
// (a + 5 pi/2), is rounded once. The sums grow with k, so a cap has the
// angles k = 1 .. n, n + 1 the first k whose sum reaches the bound: k <
// q + e, q = (3 pi/2 - pi/2) / step (the doubles of pi.h; (5 pi/2 -
// 3 pi/2) / step for the end cap), |e| at most (k + 2) 2^-61 / step. With q
// and so k at most max_cap_vertices + 1 and step at least pi /
// max_cap_vertices, |e| stays under 2^-34, and the quotient in extended
// precision errs by under 2^-50. So n = floor(q) whenever q lies farther
// than 2^-20 from an integer.
bool cap_enclosure::cap_counts(extended step, std::size_t& start, std::size_t& end)
{
    constexpr extended margin = 0x1p-20;
    const auto count = [&](extended span, std::size_t& angles) {
        const extended q = span / step;
        const extended whole = exact_floor(q);
        if (!(q - whole > margin && whole + 1 - q > margin))
            return false;
        angles = whole_to_integer(whole);
        return true;
    };
    return count(static_cast<extended>(three_half_pi) - half_pi, start) &&
           count(static_cast<extended>(five_half_pi) - three_half_pi, end);
}


// The k-th offset is double(s_k), s_0 = pi/2 (3 pi/2 for the end cap) and
// s_k = s_(k-1) + step in extended precision: the stroke's own sums, from
// a = 0.
void cap_enclosure::add_references(bool end_cap, std::size_t count)
{
    step_references& kept = steps_[current_];
    std::vector<reference>& references = end_cap ? kept.end : kept.start;
    extended& sum = end_cap ? kept.end_sum : kept.start_sum;
    while (references.size() < count) {
        sum = sum + kept.step;
        const sine_and_cosine both = correctly_rounded_sin_cos(static_cast<double>(sum));
        references.push_back({double_pair{both.cos, both.cos}, double_pair{both.sin, both.sin}});
    }
}

// The sine within enclosed_sin_error; the cosine as the sine of
// angle + pi/2, whose double sum errs by at most half a unit at 16 (2^-49)
// and whose double pi/2 by 2^-53. With the correctly rounded value's own
// half unit (2^-54) both stay within `error`.
static_assert(enclosed_sin_error + 0x1p-49 + 0x1p-53 + 0x1p-54 <= cap_enclosure::error);

void cap_enclosure::enclose_alone(double angle, double& cos, double& sin)
{
    sin = enclosed_sin(angle);
    cos = enclosed_sin(angle + 1.5707963267948966);
}
