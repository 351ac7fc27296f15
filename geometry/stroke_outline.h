// stroke_outline.h - the outline a stroke fills, on the 1/256-pixel grid.
//
// A stroke is a segment thickened to `thickness` pixels, with square ends or
// half-disc ends of that diameter. Its outline is a convex polygon: the four
// corners of the thickened segment, or for round caps one side corner, the
// start cap's arc, the opposite corner and the end cap's arc, the cap angles
// stepping by pi / thickness (at most pi / 4, at least pi / max_cap_vertices
// of input_limits.h) from the direction's correctly rounded double atan2,
// summed in extended precision, with correctly rounded cosines and sines.
// Vertices are truncated to 1/256 pixel. A cap vertex needs its cosine and
// sine only as far as they can change the outline, so each starts from
// close enclosures of them (cap_enclosure.h), and pays for the correctly
// rounded values only when the enclosure cannot tell:
// - inside the clip frame, the vertex is estimated in double and taken from
//   the estimate whenever no 1/256 line lies within its proven error, which
//   is what the correctly rounded values would give;
// - in an outline clipped in floating point, a vertex that clipping drops
//   unseen (it and both its neighbours lie clearly beyond one side of the
//   frame, and clearly within the sides clipped before) is left out, found
//   from a rough rotation of the cap's first direction, and one that comes
//   through the clip as it is (it and both neighbours lie clearly within
//   the frame) keeps its enclosure when that decides its 1/256 values;
//   every other one is rounded correctly, since the clip's crossings are
//   computed from it.
// The working storage (vertex lists, cap angles and their enclosures)
// belongs to the calling thread and serves every outline traced on it, so
// outlines made and dropped one after another (a band's, a small picture's)
// start with what the thread already grew.
//
// Every output that draws strokes (the raster canvas, vector files) takes
// its polygons from here, so they all fill exactly the same points:
// - a stroke with a non-finite number has no outline;
// - an outline whose vertices all share one 1/256 column or row has no area
//   and is given as empty (most strokes of a heavy picture are such);
// - an outline reaching beyond clip_margin pixels around the picture is
//   clipped to that frame in floating point first, which changes nothing
//   inside the picture and keeps every 1/256 value inside 32 bits.
//
// Usage:
//     stroke_outline outline(width, height);       // the picture's size
//     for (const subpixel& v : outline.trace(x0, y0, x1, y1, 3, true)) ...
#pragma once

#include "geometry/cap_enclosure.h"
#include "geometry/exact_floor.h"
#include "geometry/subpixel.h"
#include "limits/input_limits.h"

#include <cstdint>
#include <limits>
#include <vector>

class stroke_outline {
public:
    static constexpr extended clip_margin = 4096;

    // For strokes on a width x height picture (pixels).
    stroke_outline(int width, int height) : width_(width), height_(height) {}

    // The closed contour of the stroke (last vertex joined to the first), or
    // nothing when it fills no pixel; valid until the calling thread's next
    // trace.
    const std::vector<subpixel>& trace(extended x0, extended y0, extended x1, extended y1,
                                       extended thickness, bool circular_caps);
    // The same, with the contour's box (subpixel.h) into `box` when the
    // contour is not empty.
    const std::vector<subpixel>& trace(extended x0, extended y0, extended x1, extended y1,
                                       extended thickness, bool circular_caps, subpixel_box& box);
    // Frees the calling thread's working storage; tracing goes on as
    // before, growing it again.
    static void release();

    // About how many vertices one round cap of this thickness has: the
    // thickness itself, within 4 .. max_cap_vertices (what the angle step's
    // bounds allow).
    static std::uint64_t cap_vertices(extended thickness)
    {
        if (!(thickness > 4))
            return 4;
        return thickness >= max_cap_vertices ? max_cap_vertices : whole_to_integer(exact_floor(thickness));
    }

private:
    struct point {
        extended x, y;
    };
    // A stroke's cap angles, and their enclosures.
    struct cap_angles {
        // The first `count` of `room`, which keeps its size from stroke to
        // stroke.
        struct cap {
            std::vector<double> room;
            std::size_t count = 0;
        };
        cap start, end;
        cap_enclosure enclosure;
        // The last thickness and its step.
        extended thickness = std::numeric_limits<extended>::quiet_NaN();
        extended step = 0;
    };
    // A vertex of an outline to be clipped, as first traced: a corner
    // (centre -1, -2 for the first and second) or a cap vertex of the start
    // (centre 0) or end cap (1), with the frame sides it clearly lies
    // within and beyond.
    struct far_vertex {
        double angle;
        std::uint8_t sides;
        int centre;
    };
    // A cap vertex outline[index] = (x, y) + r (cos, sin) of an outline to
    // be clipped, cos and sin within cap_enclosure::error.
    struct loose_vertex {
        std::size_t index;
        extended x, y;
        double angle, cos, sin;
    };
    // What tracing grows, kept from outline to outline on one thread.
    struct working_storage {
        std::vector<point> outline;
        std::vector<point> clipped;
        std::vector<subpixel> contour;
        std::vector<far_vertex> far_vertices;
        std::vector<loose_vertex> loose;
        std::vector<std::uint8_t> vertex_sides;
        cap_angles caps;
    };
    static working_storage& this_threads_storage();
    // The four corners of a square-capped outline, each as corner(x, y),
    // into `out`.
    template <class Vertex, class Corner>
    static void trace_corners(extended x0, extended y0, extended x1, extended y1, extended ox, extended oy,
                              std::vector<Vertex>& out, Corner&& corner);
    // How many angles each cap of a stroke with this step and direction has,
    // into start and end, when the angle sums round nowhere (for steps whose
    // counts the step alone cannot tell); false when they might.
    static bool exact_cap_counts(extended step, double dx, double dy, std::size_t& start, std::size_t& end);
    // The angles of both round caps of a stroke with direction (dx, dy),
    // into caps.start and caps.end.
    static void sum_cap_angles(double dx, double dy, extended step, cap_angles& caps);
    // storage.contour and its box for a round-capped stroke whose outline
    // lies inside the clip frame.
    static void trace_near_round_caps(working_storage& storage, extended x0, extended y0, extended x1, extended y1,
                                      extended thickness, extended ox, extended oy, extended dx, extended dy,
                                      subpixel_box& box);
    // Whether every vertex of an outline whose end points have the
    // coordinates a0, a1 on one axis, and that reaches no farther than
    // `reach` from them, truncates to one 1/256 value on that axis.
    static bool on_one_subpixel_line(extended a0, extended a1, extended reach);
    // storage.outline for a round-capped stroke that reaches beyond the
    // clip frame, holding only the vertices that can change the clipped
    // outline, each as correctly rounded cosines and sines would place it;
    // false when the outline has a non-finite corner (it is then empty).
    bool trace_far_round_caps(working_storage& storage, extended x0, extended y0, extended x1, extended y1,
                              extended thickness, extended ox, extended oy, extended dx, extended dy) const;
    // storage.outline, checked and clipped if need be, into storage.contour.
    void clip_outline_to_contour(working_storage& storage) const;

    int width_;
    int height_;
};
