// workloads.h - what the benchmarks draw: stroke lists, the corpus, the
// heavy genome.
//
// A stroke list is drawn the same by every renderer: each stroke is a
// set_color then a stroke_segment, in list order, over a white raster.
// Coordinates are kept in double so that a million recorded strokes stay
// affordable; our canvas gets them widened to long double, exactly.
#pragma once

#include "bench/heavy_genome.h"

#include <cstdint>
#include <string>
#include <vector>

struct bench_stroke {
    double x0, y0, x1, y1, thickness;
    bool round;
    std::uint8_t r, g, b, a;
};

struct stroke_list {
    int width, height;
    std::vector<bench_stroke> strokes;
};

// `count` strokes of about `length` pixels (0.875 to 1.125 of it) in random
// directions, all inside a size x size raster, `thickness` thick; random
// colours, alpha 128..255. Fixed seed.
stroke_list random_strokes(int count, double length, double thickness, bool round, int size, std::uint32_t seed);

// The strokes the turtle makes for `genome` in a size x size cell.
stroke_list recorded_strokes(const std::string& genome, int size);

// Genome texts of bench/corpus.txt, decoded.
std::vector<std::string> load_corpus();

// About 20,000 round strokes some 200 px long and 15 px thick at 952 px, in
// many colours: the kind of picture the zoom window shows.
std::string zoom_genome();

// The zoom genome one stroke longer a rule: 19,880 round strokes about 11 px
// thick, a little finer than the zoom genome's.
std::string mid_genome();

// About 3,600 round strokes in many colours, most of them translucent.
std::string colour_genome();

// A few thousand round strokes 50 to 110 px long and 15 to 130 px thick at
// 952 px, in many colours.
std::string large_genome();


// The outline polygon that raster_canvas fills for `s` (before clipping),
// in double precision: what the Cairo peer fills.
struct outline_point {
    double x, y;
};
void outline_polygon(const bench_stroke& s, std::vector<outline_point>& out);
