// shared_walk.h - one picture's drawing walk and painting, shared by the
// threads that paint its bands.
//
// The drawing walk is cut into parts at the record's checkpoints
// (walk_checkpoints.h), and each part's rows into bands, one per thread.
// Every thread taking part does whichever of two jobs is ready, painting
// first (the threads whose bands are ahead do the walking):
// - paint its own band of the next part already walked: every stroke that
//   reaches the band's rows, filled from the outline traced for it;
// - walk the next part nobody has taken: place its strokes
//   (stroke_placer), charge each its painting cost, trace each outline
//   (stroke_outline.h) once, for every band, and note where its work lies. An outline of many vertices (a thick round stroke)
//   costs more to keep than to trace again, so one that most likely
//   reaches one band only (as the part before was cut) is left to the
//   bands it reaches.
// With neither to do, it paints the band furthest behind of those ready,
// so a thread that starts late or is held up elsewhere holds back nobody.
// Each part's rows are cut into bands of about equal work for the strokes
// of the parts walked by then (band_balance.h), keeping the cut of the
// part before while it still serves. A band of a part is ready once those
// rows of the part before are painted, so each row gets the strokes in the
// walk's order.
// The painting budget cuts where one walk would (painting_budget.h): a
// part's strokes are painted once every part before it is walked, their
// costs summed in order, and none after the first stroke that does not fit.
// A band's pixels are those the one-thread painting gives (raster_canvas.h),
// so the picture is the same byte for byte for any number of threads.
//
// Memory is bounded: at most slots_per_band x bands parts, and no more
// than the walk has, are held at once (a part waits for the slowest band
// before its slot is reused), and a part
// keeps at most most_part_vertices outline vertices; its strokes past that
// are kept as placed, and each band they reach traces them itself.
//
// Usage, on any number of threads (the caller's share among them):
//     shared_walk walk(record, canvas, bands, budget, abandon);
//     walk.work(i, canvas);              // on thread i, its own band i
#pragma once

#include "geometry/stroke_outline.h"
#include "lsystem/genome_record.h"
#include "lsystem/turtle.h"
#include "raster/band_balance.h"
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
    static constexpr std::size_t walk_lead = 4;

    // The walk of `record` (its expansion present, its checkpoints noted,
    // unchanged while this lives) onto the rows of `canvas` (a whole picture
    // or a band of one) in `bands` bands (at most one a row), with the
    // painting budget `budget`; `abandon` (not owned, may be null) stops
    // every thread between two strokes once set.
    shared_walk(const genome_record& record, const raster_canvas& canvas, int bands, std::uint64_t budget,
                const std::atomic<bool>* abandon);
    shared_walk(const shared_walk&) = delete;
    shared_walk& operator=(const shared_walk&) = delete;

    // One thread's share, band `own_band` its own: walks and paints, into
    // the rows of `canvas` (the canvas the walk was made for), until every
    // band of every part is painted. An exception (std::bad_alloc) stops
    // every thread's work and comes out here.
    void work(int own_band, raster_canvas& canvas);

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
        band_balance work{0, 1};  // of its strokes, over the walk's rows
        // Band i holds rows band_edges[i] .. band_edges[i + 1] - 1.
        std::vector<int> band_edges;
    };

    // Whether a stroke from y0 to y1 reaching `reach` beyond them may touch
    // the rows of more than one of the bands cut at `band_edges`.
    static bool may_cross_bands(extended y0, extended y1, extended reach, const std::vector<int>& band_edges);
    // Walks part k into its slot, outside the lock, its bands most likely
    // cut at `band_edges`.
    void walk_part(std::size_t k, part& into, const std::vector<int>& band_edges);
    // Paints the paintable strokes of `p` that reach `rows`, outside the lock.
    void paint_part(const part& p, raster_canvas& rows) const;
    // Resolves the budget of the parts walked in order; under the lock.
    void resolve_budget();
    // Whether every band is done with the slot part k would take.
    bool slot_free_for(std::size_t k) const;
    // The parts every band has painted; under the lock.
    std::size_t least_painted() const;
    // Whether the bands of part k - 1 that hold band `band`'s rows of
    // part k are painted, `least_painted` being least_painted(); under the
    // lock, part k walked.
    bool rows_ready(std::size_t k, int band, std::size_t least_painted) const;
    // Whether band `band` of its next part may be painted now; under the lock.
    bool band_ready(std::size_t band, std::size_t least_painted) const;
    // The band a thread whose own is `own` paints next, -1 for none: its
    // own when it is ready and behind another band; else none while the
    // parts walked lead its own band by fewer than walk_lead and there is
    // one to walk; else its own when it is ready, else none while there is
    // a part to walk, else the one furthest behind of those ready; under
    // the lock.
    int band_to_paint(int own) const;
    int bands() const { return static_cast<int>(next_to_paint_.size()); }
    // After a step: wakes as many waiting threads as there are jobs ready
    // besides the caller's next; under the lock.
    void wake_others();
    bool stopping() const;

    const genome_record& record_;
    const int width_;
    const int height_;
    const int first_row_;
    const int end_row_;
    const std::optional<picture_transform> fit_;
    const std::atomic<bool>* abandon_;

    std::mutex mutex_;
    std::condition_variable wakes_;
    std::vector<part> slots_;
    std::vector<std::size_t> next_to_paint_;  // per band: the parts painted
    std::vector<bool> painting_;              // per band: a thread paints it now
    int waiting_ = 0;                         // threads waiting for a job
    std::size_t next_to_walk_ = 0;
    std::size_t resolved_ = 0;   // parts whose paintable strokes are known
    std::size_t end_part_;       // parts to walk: fewer once the budget is spent
    std::uint64_t budget_left_;
    // The work of the parts walked so far, which the bands of each part
    // are cut by when it is resolved: a cut that settles early lets each
    // thread go on without waiting for the others.
    band_balance walked_work_;
    std::vector<int> last_band_edges_;  // the cut of the last part resolved
    bool failed_ = false;
};
