// fresh_child.h - breeding again a child that would waste its cell.
//
// A child is wasted when its picture, painted as a cell of width x height
// on `background` (paint_record.h), draws nothing, collapses (fewer than
// collapse_strokes strokes from parents of more than rich_parent_strokes),
// or is pixel for pixel a picture already shown: its parent's, a cell's,
// or an earlier sibling's (`shown_pictures`: the genomes on screen, painted
// as cells the first time a child is judged, so the judgement never waits
// on what the screen has painted so far; each child kept joins them). `breed_fresh_child` breeds with `breed_once` until a child
// is not wasted or rebreeding_bound (input_limits.h) children were bred, and keeps the last
// one: at most rebreeding_bound times the work of one child, and every
// child still a child of the parents. Each attempt's draws are made in
// order, so a seeded source gives the same child on every run.
#pragma once

#include "limits/input_limits.h"
#include "lsystem/genome_record.h"
#include "raster/raster_canvas.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

inline constexpr std::uint64_t collapse_strokes = 4;
inline constexpr std::uint64_t rich_parent_strokes = 20;

enum class child_waste { none, blank, collapsed, repeated };

struct shown_pictures {
    std::vector<std::string> unpainted;  // genomes whose pictures are still to hash
    std::unordered_set<std::uint64_t> hashes;
};

struct child_picture_rules {
    int width;
    int height;
    std::uint8_t background;
    std::uint64_t parent_strokes;  // the richer parent's
    shown_pictures* shown;  // not owned; null: nothing counts as shown
};

struct fresh_child {
    std::unique_ptr<genome_record> record;  // expansion released
    std::unique_ptr<raster_canvas> picture;
    int bred = 0;  // children bred for it, this one included
    child_waste waste = child_waste::none;  // this one's
};

std::uint64_t picture_hash(const raster_canvas& picture);
// The strokes `genome` draws ("*" of its expansion, none when it draws nothing).
std::uint64_t strokes_of(const std::string& genome);
// Paints `genome` as the rules say and tells whether it is wasted.
fresh_child painted_child(std::string genome, const child_picture_rules& rules);
// Hashes the pictures of rules.shown's unpainted genomes, painted as the
// rules say.
void paint_shown(const child_picture_rules& rules);
fresh_child breed_fresh_child(const std::function<std::string()>& breed_once, const child_picture_rules& rules);
