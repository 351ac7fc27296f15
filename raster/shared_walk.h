// shared_walk.h - one picture's drawing walk and painting, shared by the
// threads that paint its bands.
//
// The drawing walk is cut into parts at the record's checkpoints
// (walk_checkpoints.h). Every thread taking part owns one band of rows and
// does whichever of two jobs is ready, painting first:
// - paint, in order, the parts already walked: every stroke that reaches
//   its rows, filled from the outline traced for it;
// - walk the next part nobody has taken: place its strokes
//   (stroke_placer), charge each its painting cost, and trace each outline
//   (stroke_outline.h) once, for every band. An outline of many vertices
//   (a thick round stroke) costs more to keep than to trace again, so one
//   that can reach only one band's rows is left to that band to trace.
// The painting budget cuts where one walk would (painting_budget.h): a
// part's strokes are painted once every part before it is walked, their
// costs summed in order, and none after the first stroke that does not fit.
// A band's pixels are those the one-thread painting gives (raster_canvas.h),
// so the picture is the same byte for byte for any number of threads.
//
// Memory is bounded: at most slots_per_band x bands parts are held at once
// (a part waits for the slowest band before its slot is reused), and a part
// keeps at most most_part_vertices outline vertices; its strokes past that
// are kept as placed, and each band they reach traces them itself.
//
// Usage, band i on thread i (the caller's share among them):
//     shared_walk walk(record, width, height, band_edges, budget, abandon);
//     walk.work(i, canvas_of_band_i);    // or walk.band_absent(i)
#pragma once

#include "geometry/stroke_outline.h"
#include "lsystem/genome_record.h"
#include "lsystem/turtle.h"
#include "raster/raster_canvas.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class shared_walk {
public:
    static constexpr std::size_t slots_per_band = 2;
    static constexpr std::size_t most_part_vertices = std::size_t{1} << 18;
    static constexpr std::uint64_t most_stored_cap_vertices = 32;

    // The walk of `record` (its expansion present, its checkpoints noted,
    // unchanged while this lives) onto a width x height picture whose band i
    // holds rows band_edges[i] .. band_edges[i + 1] - 1, with the painting
    // budget `budget`; `abandon` (not owned, may be null) stops every thread
    // between two strokes once set.
    shared_walk(const genome_record& record, int width, int height, std::vector<int> band_edges,
                std::uint64_t budget, const std::atomic<bool>* abandon);
    shared_walk(const shared_walk&) = delete;
    shared_walk& operator=(const shared_walk&) = delete;

    // Band `band`'s thread: walks and paints until every stroke that
    // reaches `rows` (the band's canvas) is painted. An exception
    // (std::bad_alloc) stops every thread's work and comes out here.
    void work(int band, raster_canvas& rows);
    // No thread will work for band `band`: nothing waits for it.
    void band_absent(int band);

private:
    // A stroke to paint: its colour, its place among the part's strokes,
    // the pixel rows it reaches, and its outline's vertices in the part
    // (or, when it was left untraced, its index in `untraced`).
    struct stroke_to_paint {
        rgba8 colour;
        std::uint32_t ordinal;
        int top, bottom;
        std::size_t first_vertex, vertex_count;
        std::size_t untraced;
    };
    struct part {
        std::vector<std::uint64_t> costs;  // every stroke walked, in order
        std::vector<stroke_to_paint> strokes;
        std::vector<subpixel> vertices;
        std::vector<stroke_placer::placed_stroke> untraced;
        std::size_t paintable = 0;  // strokes within the budget, once resolved
        bool walked = false;
    };

    // Whether a stroke from y0 to y1 reaching `reach` beyond them may touch
    // the rows of more than one band.
    bool may_cross_bands(extended y0, extended y1, extended reach) const;
    // Walks part k into its slot, outside the lock.
    void walk_part(std::size_t k, part& into);
    // Paints the paintable strokes of `p` that reach `rows`, outside the lock.
    void paint_part(const part& p, raster_canvas& rows) const;
    // Resolves the budget of the parts walked in order; under the lock.
    void resolve_budget();
    // Whether every band is done with the slot part k would take.
    bool slot_free_for(std::size_t k) const;
    bool stopping() const;

    const genome_record& record_;
    const int width_;
    const int height_;
    const std::optional<picture_transform> fit_;
    const std::vector<int> band_edges_;
    const std::atomic<bool>* abandon_;

    std::mutex mutex_;
    std::condition_variable wakes_;
    std::vector<part> slots_;
    std::vector<std::size_t> next_to_paint_;  // per band; SIZE_MAX once absent
    std::size_t next_to_walk_ = 0;
    std::size_t resolved_ = 0;   // parts whose paintable strokes are known
    std::size_t end_part_;       // parts to walk: fewer once the budget is spent
    std::uint64_t budget_left_;
    bool failed_ = false;
};
