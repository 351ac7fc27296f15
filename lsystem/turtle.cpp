#include "lsystem/turtle.h"

#include "numeric/correctly_rounded.h"
#include "numeric/pi.h"

#include <algorithm>
#include <cmath>

void measure_picture(genome_record& record)
{
    record.min_x = 1e300;
    record.max_x = -1e300;
    record.min_y = 1e300;
    record.max_y = -1e300;
    record.headings.clear();
    record.checkpoints.clear();
    // Only "*" widens the box; a text without one (long expansions of
    // digits, say) keeps the start values without being walked.
    if (record.expanded.find('*') == std::string::npos)
        return;
    record.headings.prepare(record.expanded);
    const auto widen = [&record](extended px, extended py, extended half) {
        if (px + half > record.max_x) record.max_x = px + half;
        if (py + half > record.max_y) record.max_y = py + half;
        if (px - half < record.min_x) record.min_x = px - half;
        if (py - half < record.min_y) record.min_y = py - half;
    };
    std::size_t strokes = 0;
    const auto on_stroke = [&](const turtle_state& s, extended next_x, extended next_y) {
        const extended thickness = s.step * s.line_width;
        const extended half = thickness * 0.5;
        widen(s.x, s.y, half);
        widen(next_x, next_y, half);
        ++strokes;
    };
    const auto direction = [&record](std::size_t, double h) { return record.headings.measure(h); };
    // The walk goes by pieces, noting a checkpoint between two pieces once
    // enough strokes were walked since the last.
    const std::string_view text = record.expanded;
    walk_position at;
    branch_stack<turtle_state> stack(text);
    walk_checkpoints& marks = record.checkpoints;
    marks.start(stack);
    // The first parts are short and each next one twice as long, up to the
    // usual length: nothing is painted before the first part is walked.
    std::size_t strokes_noted = 0;
    std::size_t piece_symbols = walk_checkpoints::first_piece_symbols;
    std::size_t piece_strokes = walk_checkpoints::first_piece_strokes;
    for (std::size_t begin = 0; begin < text.size(); begin += piece_symbols) {
        if (strokes - strokes_noted >= piece_strokes) {
            marks.note(begin, at, stack);
            strokes_noted = strokes;
            piece_symbols = std::min(2 * piece_symbols, walk_checkpoints::piece_symbols);
            piece_strokes = std::min(2 * piece_strokes, walk_checkpoints::piece_strokes);
        }
        const std::size_t end = std::min(text.size(), begin + piece_symbols);
        walk_turtle_part(text, begin, end, at, stack, on_stroke, direction);
    }
    marks.finish(stack);
}

std::optional<picture_transform> fit_picture(const genome_record& record, int width, int height)
{
    const extended dx = record.max_x - record.min_x;
    const extended dy = record.max_y - record.min_y;
    const extended extent = std::max(dx, dy);
    const int side = std::min(width, height);
    const extended margin = 0.02 * std::max(width, height);
    const int shift_x = width > height ? (width - height) / 2 : 0;
    const int shift_y = height >= width ? (height - width) / 2 : 0;
    const extended scale = (side - margin) / extent;
    const extended offset_x = margin / 2 + scale * ((extent - dx) / 2 - record.min_x) + shift_x;
    const extended offset_y = margin / 2 + scale * ((extent - dy) / 2 - record.min_y) + shift_y;
    if (!(extent > 0) || !extended_isfinite(extent) || !extended_isfinite(scale) ||
        !extended_isfinite(offset_x) || !extended_isfinite(offset_y))
        return std::nullopt;
    return picture_transform{scale, scale, offset_x, offset_y};
}

// The byte needs the sine only to 1/510: every step of byte_of is monotonic,
// so when both ends of the enclosure give one byte, the correctly rounded
// sine between them gives it too.
int colour_byte(extended counter)
{
    const auto byte_of = [](double sine) { return static_cast<int>((sine + 1) * 0.5 * 255); };
    const double argument = static_cast<double>(counter * two_pi / 1024);
    if (std::isfinite(argument)) {
        const double near = enclosed_sin(argument);
        const int low = byte_of(near - 2 * enclosed_sin_error);
        if (low == byte_of(near + 2 * enclosed_sin_error))
            return low;
    }
    return byte_of(correctly_rounded_sin(argument));
}
