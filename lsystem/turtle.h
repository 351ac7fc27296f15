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
// The measuring pass also notes checkpoints (walk_checkpoints.h), so that
// several threads can share a drawing walk; stroke_placer is the one place
// that turns a turtle's stroke into pixels. The symbols are told in
// turtle_walk.h. Bad input cannot hurt: the branch stack is bounded
// (branch_stack.h) and a picture whose box is not a finite, positive extent
// draws nothing.
#pragma once

#include "lsystem/genome_record.h"
#include "lsystem/painting_budget.h"
#include "lsystem/turtle_walk.h"

#include <atomic>
#include <cstdint>
#include <optional>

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

// The strokes of a drawing walk in pixels, with their colours.
class stroke_placer {
public:
    struct placed_stroke {
        extended x0, y0, x1, y1, thickness;
        bool round_caps;
    };
    struct colour {
        int r, g, b, a;
    };

    explicit stroke_placer(const picture_transform& t) : t_(t) {}

    // Where the turtle's stroke from `s` to (next_x, next_y) lies.
    placed_stroke place(const turtle_state& s, extended next_x, extended next_y) const
    {
        return {t_.offset_x + t_.scale_x * s.x,    t_.offset_y + t_.scale_y * s.y,
                t_.offset_x + t_.scale_x * next_x, t_.offset_y + t_.scale_y * next_y,
                s.step * s.line_width * t_.scale_x, s.caps > 0};
    }
    // The colour bytes of a stroke from `s`.
    colour colour_of(const turtle_state& s)
    {
        return {red_(s.red), green_(s.green), blue_(s.blue), alpha_(s.alpha)};
    }

private:
    // Most strokes keep the colour of the one before: four sines saved.
    struct remembered_colour {
        extended counter;
        int byte;
        explicit remembered_colour(extended start) : counter(start), byte(colour_byte(start)) {}
        int operator()(extended k)
        {
            if (k != counter) {
                counter = k;
                byte = colour_byte(k);
            }
            return byte;
        }
    };

    picture_transform t_;
    remembered_colour red_{turtle_state{}.red};
    remembered_colour green_{turtle_state{}.green};
    remembered_colour blue_{turtle_state{}.blue};
    remembered_colour alpha_{turtle_state{}.alpha};
};

// The drawing walk's direction for heading number n: the measuring walk's.
inline auto recalled_directions(const genome_record& record)
{
    return [&record](std::size_t n, double h) { return record.headings.recall(n, h); };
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
    stroke_placer placer(*fit);
    painting_budget budget(width, height, budget_limit);
    walk_position at;
    branch_stack<turtle_state> stack(record.expanded);
    const std::string_view text = record.expanded;
    walk_turtle_part(text, 0, text.size(), at, stack, [&](const turtle_state& s, extended next_x, extended next_y) {
        const stroke_placer::placed_stroke p = placer.place(s, next_x, next_y);
        if (abandon && abandon->load(std::memory_order_relaxed))
            return false;
        if (!budget.charge(p.x0, p.y0, p.x1, p.y1, p.thickness, p.round_caps))
            return false;
        const stroke_placer::colour c = placer.colour_of(s);
        canvas.set_color(c.r, c.g, c.b, c.a);
        canvas.stroke_segment(p.x0, p.y0, p.x1, p.y1, p.thickness, p.round_caps);
        return true;
    }, recalled_directions(record));
}
