// turtle.h - the turtle that turns an expanded text into strokes.
//
// Two passes walk the same text with the same rules:
// - measure_picture: the box of everything "*" paints, in turtle units,
//   stored in the record (1e300 / -1e300 when nothing is painted);
// - draw_picture: fits that box into a width x height raster (2% margin,
//   centred, proportions kept) and calls, for every "*" until the painting
//   budget is spent (painting_budget.h), canvas.set_color(r, g, b, a) then
//   canvas.stroke_segment(x0, y0, x1, y1, thickness, round_caps), in pixels.
// All geometry is extended (the x87 format, numeric/extended.h); headings
// are rounded to double for sin/cos, as are the colour counters' sine
// arguments, and those are correctly rounded (numeric/correctly_rounded.h).
// The drawing pass takes the headings' cosines and sines that the measuring
// pass kept (heading_cache.h).
//
// Symbols: "*" stroke and move, "%" move; "+" "-" change `turn` by
// pi/turn_divisor (signed by "!"), "$" adds turn to the heading; "<" ">"
// turn divisor (never below 1); "{" "}" step x/÷ size_factor; "(" ")" line
// width x/÷ size_factor ("(" only below 1); "R" "r" "G" "g" "B" "b" "A" "a"
// colour counters; "O" "I" "D" round, flat, toggle caps; "[" "]" branch.
// Every other byte does nothing. Bad input cannot hurt: the branch stack is
// bounded (branch_stack.h) and a picture whose box is not a finite, positive
// extent draws nothing.
#pragma once

#include "lsystem/branch_stack.h"
#include "lsystem/genome_record.h"
#include "lsystem/painting_budget.h"
#include "numeric/correctly_rounded.h"
#include "numeric/pi.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

inline constexpr extended size_factor = 1.189207115002721;  // double nearest 2^(1/4)

struct turtle_state {
    extended x = 0;
    extended y = 0;
    extended heading = 0;
    extended turn = 0;
    extended turn_divisor = 4;
    extended line_width = size_factor / 16;
    extended step = 1;
    extended red = 0;
    extended green = 0;
    extended blue = 0;
    extended alpha = 256;
    extended caps = 1;
};

// Pixel = offset + scale * turtle unit, per axis.
struct picture_transform {
    extended scale_x;
    extended scale_y;
    extended offset_x;
    extended offset_y;
};

void measure_picture(genome_record& record);

// The transform of the drawing pass; nothing when the box has no finite,
// positive extent (nothing painted, or step / width overflowed).
std::optional<picture_transform> fit_picture(const genome_record& record, int width, int height);

// Colour counter -> byte: (sin(k * 2pi / 1024) + 1) * 0.5 * 255, truncated.
int colour_byte(extended counter);

// Walks `text`, calling on_stroke(state, next_x, next_y) for every "*"
// before the turtle moves to the next point. An on_stroke that returns bool
// ends the walk by returning false. The direction of every heading the walk
// steps by, after the first (0), comes from direction(heading), which must
// give direction_of(heading) (heading_cache.h), in the walk's order.
template <class OnStroke, class Direction>
void walk_turtle(std::string_view text, OnStroke&& on_stroke, Direction&& direction)
{
    constexpr bool may_stop =
        std::is_same_v<std::invoke_result_t<OnStroke&, const turtle_state&, extended, extended>, bool>;
    turtle_state s;
    extended turn_sign = 1;
    branch_stack<turtle_state> stack(text);
    // Runs of steps share a heading; its cosine and sine are reused while
    // the rounded heading keeps the same bits.
    double last_h = 0;
    heading_direction d = direction_of(last_h);
    for (unsigned char byte : text) {
        switch (byte) {
        case '!': s.turn = -s.turn; turn_sign = -turn_sign; break;
        case '$': s.heading = s.heading + s.turn; break;
        case '%':
        case '*': {
            const double h = static_cast<double>(s.heading);
            if (std::bit_cast<std::uint64_t>(h) != std::bit_cast<std::uint64_t>(last_h)) {
                last_h = h;
                d = direction(h);
            }
            const extended next_x = s.x + s.step * d.cos;
            const extended next_y = s.y + s.step * d.sin;
            if (byte == '*') {
                if constexpr (may_stop) {
                    if (!on_stroke(s, next_x, next_y))
                        return;
                } else {
                    on_stroke(s, next_x, next_y);
                }
            }
            s.x = next_x;
            s.y = next_y;
            break;
        }
        case '(': if (s.line_width < 1) s.line_width = s.line_width * size_factor; break;
        case ')': s.line_width = s.line_width / size_factor; break;
        case '+': s.turn = s.turn + turn_sign * pi / s.turn_divisor; break;
        case '-': s.turn = s.turn - turn_sign * pi / s.turn_divisor; break;
        case '<': s.turn_divisor = s.turn_divisor - 1; if (s.turn_divisor < 1) s.turn_divisor = 1; break;
        case '>': s.turn_divisor = s.turn_divisor + 1; break;
        case 'A': s.alpha = s.alpha + 1; break;
        case 'B': s.blue = s.blue + 1; break;
        case 'D': s.caps = -s.caps; break;
        case 'G': s.green = s.green + 1; break;
        case 'I': s.caps = -1; break;
        case 'O': s.caps = 1; break;
        case 'R': s.red = s.red + 1; break;
        case '[': stack.push(s); break;
        case ']': stack.pop(s); break;
        case 'a': s.alpha = s.alpha - 1; break;
        case 'b': s.blue = s.blue - 1; break;
        case 'g': s.green = s.green - 1; break;
        case 'r': s.red = s.red - 1; break;
        case '{': s.step = s.step * size_factor; break;
        case '}': s.step = s.step / size_factor; break;
        default: break;
        }
    }
}

// Strokes past the painting budget (painting_budget.h) are left out. Once
// `abandon` (not owned, may be null) is set, no further stroke is drawn and
// the picture is left unfinished.
template <class Canvas>
void draw_picture(const genome_record& record, int width, int height, Canvas& canvas,
                  std::uint64_t budget_limit = default_painting_budget, const std::atomic<bool>* abandon = nullptr)
{
    const std::optional<picture_transform> fit = fit_picture(record, width, height);
    if (!fit)
        return;
    const picture_transform t = *fit;
    // Most strokes keep the colour of the one before: four sines saved.
    struct remembered_colour {
        extended counter;
        int byte;
        int operator()(extended k)
        {
            if (k != counter) {
                counter = k;
                byte = colour_byte(k);
            }
            return byte;
        }
    };
    const turtle_state initial;
    remembered_colour red{initial.red, colour_byte(initial.red)};
    remembered_colour green{initial.green, colour_byte(initial.green)};
    remembered_colour blue{initial.blue, colour_byte(initial.blue)};
    remembered_colour alpha{initial.alpha, colour_byte(initial.alpha)};
    painting_budget budget(width, height, budget_limit);
    walk_turtle(record.expanded, [&](const turtle_state& s, extended next_x, extended next_y) {
        const extended x0 = t.offset_x + t.scale_x * s.x;
        const extended y0 = t.offset_y + t.scale_y * s.y;
        const extended x1 = t.offset_x + t.scale_x * next_x;
        const extended y1 = t.offset_y + t.scale_y * next_y;
        const extended thickness = s.step * s.line_width * t.scale_x;
        if (abandon && abandon->load(std::memory_order_relaxed))
            return false;
        if (!budget.charge(x0, y0, x1, y1, thickness, s.caps > 0))
            return false;
        canvas.set_color(red(s.red), green(s.green), blue(s.blue), alpha(s.alpha));
        canvas.stroke_segment(x0, y0, x1, y1, thickness, s.caps > 0);
        return true;
    }, [&record, headings = std::size_t{0}](double h) mutable { return record.headings.recall(headings++, h); });
}
