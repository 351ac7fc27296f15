#include "geometry/cap_enclosure.h"

#include "numeric/correctly_rounded.h"
#include "numeric/pi.h"

#include <algorithm>
#include <cmath>

void cap_enclosure::set_direction(double dx, double dy, extended step)
{
    if (!(steps_[0].step == step)) {
        std::size_t found = 1;
        while (found < steps_kept && !(steps_[found].step == step))
            ++found;
        if (found == steps_kept) {
            found = steps_kept - 1;
            step_references& oldest = steps_[found];
            oldest.step = step;
            oldest.strokes = 0;
            oldest.start.clear();
            oldest.end.clear();
            oldest.start_sum = half_pi;
            oldest.end_sum = three_half_pi;
        }
        std::rotate(steps_, steps_ + found, steps_ + found + 1);
    }
    if (steps_[0].strokes < 2)
        ++steps_[0].strokes;
    // Within these bounds the squares neither overflow nor lose their sum
    // to underflow, so dx / |d| errs by a few units in the last place.
    // Outside them, and for a step's first stroke, angles have no
    // enclosure here (enclose_alone serves them).
    const double largest = std::max(std::fabs(dx), std::fabs(dy));
    enclosing_ = steps_[0].strokes >= 2 && largest >= 0x1p-450 && largest <= 0x1p450;
    if (enclosing_) {
        const double length = std::sqrt(dx * dx + dy * dy);
        cos_a_ = dx / length;
        sin_a_ = dy / length;
    }
}

// The k-th offset is double(s_k), s_0 = pi/2 (3 pi/2 for the end cap) and
// s_k = s_(k-1) + step in extended precision: the stroke's own sums, from
// a = 0.
void cap_enclosure::add_references(bool end_cap, std::size_t count)
{
    step_references& kept = steps_[0];
    std::vector<reference>& references = end_cap ? kept.end : kept.start;
    extended& sum = end_cap ? kept.end_sum : kept.start_sum;
    while (references.size() < count) {
        sum = sum + kept.step;
        const sine_and_cosine both = correctly_rounded_sin_cos(static_cast<double>(sum));
        references.push_back({both.cos, both.sin});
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
