/*
 * Makes the stroke lists and genome texts that the renderers are timed on. Strokes come either
 * from a seeded generator or from a real drawing, where a canvas that only records takes the place
 * of a painting one. The genome builders repeat a short piece to reach the wanted stroke count,
 * and the outline function turns one stroke into a polygon for renderers that fill paths.
 */
#include "bench/workloads.h"

#include "genome/codec.h"
#include "lsystem/turtle.h"
#include "numeric/pi.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <stdexcept>

stroke_list random_strokes(int count, double length, double thickness, bool round, int size, std::uint32_t seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> channel(0, 255), alpha(128, 255);
    stroke_list list{size, size, {}};
    list.strokes.reserve(count);
    for (int i = 0; i < count; ++i) {
        // For a length of 200 this gives 175 to 225.
        const double l = length * (0.875 + 0.25 * unit(engine));
        const double angle = two_pi * unit(engine);
        const double dx = l * std::cos(angle), dy = l * std::sin(angle);
        // Keeps both ends within the raster whichever way the stroke points. With size 952 and dx
        // = -100, x0 falls between 100 and 752 and the other end between 0 and 652. It holds while
        // three times the longest stroke fits in size.
        const double x0 = std::abs(dx) + (size - 3 * std::abs(dx)) * unit(engine);
        const double y0 = std::abs(dy) + (size - 3 * std::abs(dy)) * unit(engine);
        // Separate declarators are evaluated left to right, so the channels are drawn from the
        // engine in a fixed order and a seed keeps its colours.
        const auto r = static_cast<std::uint8_t>(channel(engine)), g = static_cast<std::uint8_t>(channel(engine)),
                   b = static_cast<std::uint8_t>(channel(engine)), a = static_cast<std::uint8_t>(alpha(engine));
        list.strokes.push_back({x0, y0, x0 + dx, y0 + dy, thickness, round, r, g, b, a});
    }
    return list;
}

namespace {

// Offers the two calls draw_picture makes on a canvas. The colour last set is held here and copied
// into each stroke that follows.
struct recording_canvas {
    stroke_list* list;
    std::uint8_t colour[4] = {0, 0, 0, 0};
    void set_color(int r, int g, int b, int a)
    {
        colour[0] = static_cast<std::uint8_t>(r);
        colour[1] = static_cast<std::uint8_t>(g);
        colour[2] = static_cast<std::uint8_t>(b);
        colour[3] = static_cast<std::uint8_t>(a);
    }
    void stroke_segment(long double x0, long double y0, long double x1, long double y1, long double thickness,
                        bool round)
    {
        list->strokes.push_back({static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
                                 static_cast<double>(y1), static_cast<double>(thickness), round, colour[0],
                                 colour[1], colour[2], colour[3]});
    }
};

}  // namespace

stroke_list recorded_strokes(const std::string& genome, int size)
{
    const genome_record record(genome);
    stroke_list list{size, size, {}};
    recording_canvas canvas{&list};
    draw_picture(record, size, size, canvas);
    return list;
}

std::vector<std::string> load_corpus()
{
    std::ifstream in(FLORAMA_CORPUS);
    // Thrown so that a missing corpus is not taken for an empty one.
    if (!in)
        throw std::runtime_error("cannot read " FLORAMA_CORPUS);
    std::vector<std::string> corpus;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            corpus.push_back(decode_genome(line));
    return corpus;
}

namespace {

std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

}  // namespace

// One rule "*" -> 140 strokes, each turning further and going redder: after
// two generations 140 x 140 strokes, curling round a few strokes' width.
std::string zoom_genome() { return "*|" + repeated("*+$R", 140); }

std::string mid_genome() { return "*|" + repeated("*+$R", 141); }

// The colour counters all move at every stroke, the opacity too.
std::string colour_genome() { return "*|" + repeated("*+$R$G$Ba", 60); }

// Each generation widens the lines again, and the branches lengthen theirs.
std::string large_genome() { return "*|(((" + repeated("*+$R{{*}}[-$G*]{{{{*B}}}}", 35); }

void outline_polygon(const bench_stroke& s, std::vector<outline_point>& out)
{
    out.clear();
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    double len = std::sqrt(dx * dx + dy * dy);
    // Avoids dividing zero by zero: dx and dy are 0 here, so both offsets come out 0 rather than
    // NaN.
    if (len == 0)
        len = 1e-100;
    const double r = s.thickness * 0.5;
    // Half the thickness, at right angles to the stroke. For dx = 10, dy = 0 and thickness 4, ox
    // is 0 and oy is 2, so the first corner lies 2 above y0 in value and the next 2 below.
    const double ox = dy * r / len, oy = dx * r / len;
    out.push_back({s.x0 - ox, s.y0 + oy});
    if (!s.round) {
        out.push_back({s.x0 + ox, s.y0 - oy});
        out.push_back({s.x1 + ox, s.y1 - oy});
        out.push_back({s.x1 - ox, s.y1 + oy});
        return;
    }
    const double a = std::atan2(dy, dx);
    // Cap points lie about pi / 2 pixels apart along the arc: thickness 15 steps by 12 degrees.
    // Below thickness 4 the step stays at 45 degrees, so thin caps keep a few points.
    const double step = std::min(pi / s.thickness, pi / 4);
    for (double t = a + pi / 2 + step; t < a + 3 * pi / 2; t += step)
        out.push_back({s.x0 + r * std::cos(t), s.y0 + r * std::sin(t)});
    out.push_back({s.x1 + ox, s.y1 - oy});
    for (double t = a + 3 * pi / 2 + step; t < a + 5 * pi / 2; t += step)
        out.push_back({s.x1 + r * std::cos(t), s.y1 + r * std::sin(t)});
}
