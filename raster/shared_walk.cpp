/*
 * Splits one picture's drawing walk into parts that several threads walk ahead and then paint,
 * each thread into its own band of rows. Parts pass through a ring of slots: a thread claims the
 * next part, walks it into its slot without the lock, and its strokes are then charged to the
 * budget in part order before a band may paint them. The mutex guards the counters that say which
 * parts are claimed, charged and painted, and a slot's contents change hands through those
 * counters.
 */
#include "raster/shared_walk.h"

#include "geometry/subpixel.h"
#include "lsystem/painting_budget.h"

#include <algorithm>
#include <climits>
#include <span>
#include <utility>

// Edges 0, 50, 100 make two bands. Without a fit end_part_ is 0, so work() returns at once and
// walk_part never dereferences the empty fit_.
shared_walk::shared_walk(const genome_record& record, int width, int height, std::vector<int> band_edges,
                         std::uint64_t budget, const std::atomic<bool>* abandon)
    : record_(record), width_(width), height_(height), fit_(fit_picture(record, width, height)),
      band_edges_(std::move(band_edges)), abandon_(abandon), slots_(slots_per_band * (band_edges_.size() - 1)),
      next_to_paint_(band_edges_.size() - 1, 0),
      end_part_(fit_ ? record.checkpoints.parts() : 0), budget_left_(budget)
{
}

bool shared_walk::stopping() const
{
    return failed_ || (abandon_ && abandon_->load(std::memory_order_relaxed));
}

// Part k's slot last held part k - slots, which every band must have painted.
bool shared_walk::slot_free_for(std::size_t k) const
{
    // With 8 slots, part 11 reuses the slot of part 3, so the slowest band must have reached part
    // 4.
    return k < slots_.size() || *std::min_element(next_to_paint_.begin(), next_to_paint_.end()) > k - slots_.size();
}

void shared_walk::band_absent(int band)
{
    const std::lock_guard lock(mutex_);
    // Otherwise this band's count would stay 0 and the ring could never be reused.
    next_to_paint_[static_cast<std::size_t>(band)] = SIZE_MAX;
    wakes_.notify_all();
}

void shared_walk::work(int band, raster_canvas& rows)
{
    std::size_t& next = next_to_paint_[static_cast<std::size_t>(band)];
    std::unique_lock lock(mutex_);
    try {
        while (!stopping() && next < end_part_) {
            if (next < resolved_) {
                // Read without the lock: the slot cannot be reclaimed until this band's count
                // moves past the part, so the count goes up after painting.
                const part& p = slots_[next % slots_.size()];
                lock.unlock();
                paint_part(p, rows);
                lock.lock();
                ++next;
                wakes_.notify_all();
            } else if (next_to_walk_ < end_part_ && slot_free_for(next_to_walk_)) {
                const std::size_t k = next_to_walk_++;
                part& p = slots_[k % slots_.size()];
                // The slot may still say walked from its previous part, whose costs another thread
                // would then charge a second time.
                p.walked = false;
                lock.unlock();
                walk_part(k, p);
                lock.lock();
                p.walked = true;
                resolve_budget();
                wakes_.notify_all();
            } else {
                // What is missing is in another thread's hands, a part being walked or a slot
                // being painted, and finishing either one notifies.
                wakes_.wait(lock);
            }
        }
    } catch (...) {
        // Walking and painting throw with the mutex released, but failed_ is written under it.
        if (!lock.owns_lock())
            lock.lock();
        failed_ = true;
        wakes_.notify_all();
        throw;
    }
    // A band done early no longer holds back the reuse of slots.
    next = SIZE_MAX;
    wakes_.notify_all();
}

void shared_walk::resolve_budget()
{
    // An unclaimed slot can still hold an older walked part, hence the check against
    // next_to_walk_.
    while (resolved_ < end_part_ && resolved_ < next_to_walk_) {
        part& p = slots_[resolved_ % slots_.size()];
        if (!p.walked)
            return;
        // With 10 left and costs 4, 5, 3, two strokes are paintable: 1 is left, 3 exceeds it, and
        // this part becomes the last.
        p.paintable = 0;
        for (const std::uint64_t cost : p.costs) {
            if (cost > budget_left_) {
                // Nothing after this stroke is painted: the walk ends here.
                budget_left_ = 0;
                end_part_ = resolved_ + 1;
                break;
            }
            budget_left_ -= cost;
            ++p.paintable;
        }
        ++resolved_;
    }
}

// As raster_canvas decides that a stroke misses a band; NaN may cross.
bool shared_walk::may_cross_bands(extended y0, extended y1, extended reach) const
{
    // With an inner edge at 100, rows 90 to 95 stay in one band at reach 3 (high 98) but cross at
    // reach 10 (high 105).
    const extended low = std::min(y0, y1) - reach, high = std::max(y0, y1) + reach;
    for (std::size_t i = 1; i + 1 < band_edges_.size(); ++i)
        if (!(low >= band_edges_[i] || high < band_edges_[i]))
            return true;
    return false;
}

void shared_walk::walk_part(std::size_t k, part& into)
{
    into.costs.clear();
    into.strokes.clear();
    into.vertices.clear();
    // Room for the most a part may keep, reserved once: growing would copy
    // the vertices, and pages never written cost nothing.
    into.vertices.reserve(most_part_vertices + 2 * max_cap_vertices + 4);
    into.untraced.clear();
    stroke_placer placer(*fit_);
    stroke_outline outline(width_, height_);
    record_.checkpoints.walk_part(record_.expanded, k, [&](const turtle_state& s, extended next_x, extended next_y) {
        if (abandon_ && abandon_->load(std::memory_order_relaxed))
            return false;
        const stroke_placer::placed_stroke at = placer.place(s, next_x, next_y);
        // Counts invisible strokes too, as they are charged but not stored, so paint_part can
        // compare it with paintable.
        const auto ordinal = static_cast<std::uint32_t>(into.costs.size());
        into.costs.push_back(
            painting_budget::cost_of(at.x0, at.y0, at.x1, at.y1, at.thickness, at.round_caps, width_, height_));
        const stroke_placer::colour c = placer.colour_of(s);
        const rgba8 colour{static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                           static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.a)};
        // With alpha 0 every blend gives back the old pixel.
        if (colour.a == 0)
            return true;
        // Left for the bands to trace: strokes beyond the vertex limit, and large round caps that
        // a single band will need anyway. Their open row range lets stroke_segment decide which
        // bands they miss.
        if (into.vertices.size() >= most_part_vertices ||
            (at.round_caps && stroke_outline::cap_vertices(at.thickness) > most_stored_cap_vertices &&
             !may_cross_bands(at.y0, at.y1, extended_fabs(at.thickness) * 0.5 + 1))) {
            into.strokes.push_back({colour, ordinal, INT_MIN, INT_MAX, 0, 0, into.untraced.size()});
            into.untraced.push_back(at);
            return true;
        }
        const std::vector<subpixel>& contour =
            outline.trace(at.x0, at.y0, at.x1, at.y1, at.thickness, at.round_caps);
        if (contour.empty())
            return true;
        int top = INT_MAX, bottom = INT_MIN;
        for (const subpixel& v : contour) {
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
        }
        // Vertices from y 300 to 800, in 1/256 pixel, touch rows 1 to 3, both included.
        into.strokes.push_back({colour, ordinal, top >> subpixel_shift, bottom >> subpixel_shift,
                                into.vertices.size(), contour.size(), SIZE_MAX});
        into.vertices.insert(into.vertices.end(), contour.begin(), contour.end());
        return true;
    }, recalled_directions(record_));
}

void shared_walk::paint_part(const part& p, raster_canvas& rows) const
{
    const int first_row = rows.band_top(), end_row = rows.band_top() + rows.band_rows();
    for (const stroke_to_paint& s : p.strokes) {
        // Ordinals rise along the list, so the first one past the budget ends the part.
        if (s.ordinal >= p.paintable || (abandon_ && abandon_->load(std::memory_order_relaxed)))
            return;
        if (s.bottom < first_row || s.top >= end_row)
            continue;
        rows.set_color(s.colour.r, s.colour.g, s.colour.b, s.colour.a);
        if (s.untraced != SIZE_MAX) {
            const stroke_placer::placed_stroke& at = p.untraced[s.untraced];
            rows.stroke_segment(at.x0, at.y0, at.x1, at.y1, at.thickness, at.round_caps);
        } else {
            rows.fill_outline(std::span<const subpixel>(p.vertices.data() + s.first_vertex, s.vertex_count));
        }
    }
}
