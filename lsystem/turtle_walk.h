// turtle_walk.h - the turtle's walk over an expanded text.
//
// The walk reads the text byte by byte and calls back for every "*", with
// the turtle as it stands before the stroke's move. It can also walk a part
// of the text from a `walk_position` and branch stack a walk of the whole
// text reached there (walk_checkpoints.h), giving exactly the callbacks
// that walk gave for that part.
//
// Symbols: "*" stroke and move, "%" move; "+" "-" change `turn` by
// pi/turn_divisor (signed by "!"), "$" adds turn to the heading; "<" ">"
// turn divisor (never below 1); "{" "}" step x/÷ size_factor; "(" ")" line
// width x/÷ size_factor ("(" only below 1); "R" "r" "G" "g" "B" "b" "A" "a"
// colour counters; "O" "I" "D" round, flat, toggle caps; "[" "]" branch.
// Every other byte does nothing. All geometry is extended (the x87 format,
// numeric/extended.h); the turtle steps by the direction of its heading
// rounded to double (heading_cache.h).
#pragma once

#include "lsystem/branch_stack.h"
#include "lsystem/heading_cache.h"
#include "numeric/extended.h"
#include "numeric/pi.h"

#include <bit>
#include <cstddef>
#include <cstdint>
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

// Where a walk stands between two bytes; with its branch stack, all it
// needs to go on.
struct walk_position {
    turtle_state turtle;
    extended turn_sign = 1;
    // Runs of steps share a heading; its direction is reused while the
    // rounded heading keeps the same bits.
    double last_heading = 0;
    heading_direction direction = direction_of(0);
    std::size_t headings = 0;  // directions asked for so far
};

// Walks text[begin, end) from `at` with `stack`, calling
// on_stroke(state, next_x, next_y) for every "*" before the turtle moves to
// the next point, and leaves `at` where the walk ends. An on_stroke that
// returns bool ends the walk by returning false (this then returns false,
// `at` left as it was). The direction of every heading the walk steps by,
// when its bits differ from the last one's, comes from
// direction(n, heading), n counting those calls over the whole walk (from
// at.headings); it must give direction_of(heading).
template <class OnStroke, class Direction>
bool walk_turtle_part(std::string_view text, std::size_t begin, std::size_t end, walk_position& at,
                      branch_stack<turtle_state>& stack, OnStroke&& on_stroke, Direction&& direction)
{
    constexpr bool may_stop =
        std::is_same_v<std::invoke_result_t<OnStroke&, const turtle_state&, extended, extended>, bool>;
    turtle_state s = at.turtle;
    extended turn_sign = at.turn_sign;
    double last_h = at.last_heading;
    heading_direction d = at.direction;
    std::size_t headings = at.headings;
    for (std::size_t i = begin; i < end; ++i) {
        switch (static_cast<unsigned char>(text[i])) {
        case '!': s.turn = -s.turn; turn_sign = -turn_sign; break;
        case '$': s.heading = s.heading + s.turn; break;
        case '%':
        case '*': {
            const double h = static_cast<double>(s.heading);
            if (std::bit_cast<std::uint64_t>(h) != std::bit_cast<std::uint64_t>(last_h)) {
                last_h = h;
                d = direction(headings++, h);
            }
            const extended next_x = s.x + s.step * d.cos;
            const extended next_y = s.y + s.step * d.sin;
            if (text[i] == '*') {
                if constexpr (may_stop) {
                    if (!on_stroke(s, next_x, next_y))
                        return false;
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
    at = {s, turn_sign, last_h, d, headings};
    return true;
}
