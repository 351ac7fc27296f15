// whole_turtle_walk.h - the turtle's walk of a whole text, for the tests
// that hold a walk in parts, or its numbers, against it.
//
// The walk of turtle_walk.h from the start of `text` to its end, in one
// piece: the same callbacks, with direction(heading) taking the headings in
// the walk's order.
#pragma once

#include "lsystem/branch_stack.h"
#include "lsystem/turtle_walk.h"

#include <cstddef>
#include <string_view>

template <class OnStroke, class Direction>
void walk_turtle(std::string_view text, OnStroke&& on_stroke, Direction&& direction)
{
    walk_position at;
    branch_stack<turtle_state> stack(text);
    walk_turtle_part(text, 0, text.size(), at, stack, on_stroke,
                     [&direction](std::size_t, double h) { return direction(h); });
}
