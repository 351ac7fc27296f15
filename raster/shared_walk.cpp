#include "raster/shared_walk.h"

#include "geometry/subpixel.h"
#include "geometry/exact_floor.h"
#include "lsystem/painting_budget.h"

#include <algorithm>
#include <climits>
#include <span>
#include <utility>

shared_walk::shared_walk(const genome_record& record, const raster_canvas& canvas, int bands,
                         std::uint64_t budget, const std::atomic<bool>* abandon)
    : record_(record), width_(canvas.raster_width()), height_(canvas.raster_height()),
      first_row_(canvas.band_top()), end_row_(canvas.band_top() + canvas.band_rows()),
      fit_(fit_picture(record, width_, height_)), abandon_(abandon),
      slots_(std::clamp<std::size_t>(record.checkpoints.parts(), 2, slots_per_band * static_cast<std::size_t>(bands))),
      next_to_paint_(static_cast<std::size_t>(bands), 0),
      painting_(static_cast<std::size_t>(bands), false),
      end_part_(fit_ ? record.checkpoints.parts() : 0), budget_left_(budget), walked_work_(first_row_, end_row_)
{
    for (part& slot : slots_)
        slot.work = band_balance(first_row_, end_row_);
}

bool shared_walk::stopping() const
{
    return failed_ || (abandon_ && abandon_->load(std::memory_order_relaxed));
}

// Part k's slot last held part k - slots, which every band must have painted.
bool shared_walk::slot_free_for(std::size_t k) const
{
    return k < slots_.size() || least_painted() > k - slots_.size();
}

// Once every band has painted part k - 1 its slot may be walked into again,
// so its edges are read only while some band has not.
bool shared_walk::rows_ready(std::size_t k, int band, std::size_t least_painted) const
{
    if (k == 0 || least_painted >= k)
        return true;
    const std::vector<int>& now = slots_[k % slots_.size()].band_edges;
    const std::vector<int>& before = slots_[(k - 1) % slots_.size()].band_edges;
    const int top = now[static_cast<std::size_t>(band)], end = now[static_cast<std::size_t>(band) + 1];
    for (std::size_t other = 0; other < next_to_paint_.size(); ++other)
        if (before[other] < end && before[other + 1] > top && next_to_paint_[other] < k)
            return false;
    return true;
}

bool shared_walk::band_ready(std::size_t band, std::size_t least_painted) const
{
    const std::size_t k = next_to_paint_[band];
    return !painting_[band] && k < resolved_ && rows_ready(k, static_cast<int>(band), least_painted);
}

std::size_t shared_walk::least_painted() const
{
    return *std::min_element(next_to_paint_.begin(), next_to_paint_.end());
}

int shared_walk::band_to_paint(int own) const
{
    const bool may_walk = next_to_walk_ < end_part_ && slot_free_for(next_to_walk_);
    const std::size_t least = least_painted();
    const auto own_band = static_cast<std::size_t>(own);
    // A thread whose band is behind another's (counting a part being
    // painted as painted) paints it first: the threads ahead walk, so that
    // the walking does not pile up on one band's thread and leave it last
    // to finish.
    bool behind = false;
    for (std::size_t band = 0; band < next_to_paint_.size(); ++band)
        behind = behind || next_to_paint_[band] + (painting_[band] ? 1 : 0) > next_to_paint_[own_band];
    if (behind && band_ready(own_band, least))
        return own;
    // Parts are walked a little ahead of painting, so that the threads do
    // not all run out of parts together and then all walk at once.
    if (may_walk && next_to_walk_ < next_to_paint_[own_band] + walk_lead)
        return -1;
    if (band_ready(own_band, least))
        return own;
    if (may_walk)
        return -1;
    // The band furthest behind, so that a thread late or held up elsewhere
    // holds back nobody.
    int furthest_behind = -1;
    for (std::size_t band = 0; band < next_to_paint_.size(); ++band)
        if (band_ready(band, least) && (furthest_behind < 0 ||
                                 next_to_paint_[band] < next_to_paint_[static_cast<std::size_t>(furthest_behind)]))
            furthest_behind = static_cast<int>(band);
    return furthest_behind;
}

// Wakes a waiting thread for each job there is now beyond the one this
// thread takes next, or all of them once nothing is left to do: waking
// every thread at every step would have most of them wake for nothing.
void shared_walk::wake_others()
{
    if (waiting_ == 0)
        return;
    const std::size_t least = least_painted();
    if (stopping() || least >= end_part_) {
        wakes_.notify_all();
        return;
    }
    int jobs = next_to_walk_ < end_part_ && slot_free_for(next_to_walk_) ? 1 : 0;
    for (std::size_t band = 0; band < next_to_paint_.size(); ++band)
        jobs += band_ready(band, least) ? 1 : 0;
    for (int woken = 1; woken < jobs && woken <= waiting_; ++woken)
        wakes_.notify_one();
}

void shared_walk::work(int own_band, raster_canvas& canvas)
{
    // This thread's canvas, moved to the rows of each band it paints.
    raster_canvas rows(width_, height_, first_row_, end_row_ - first_row_, canvas.row_pixels(first_row_));
    std::vector<int> likely_edges;
    std::unique_lock lock(mutex_);
    try {
        while (!stopping() && least_painted() < end_part_) {
            const int band = band_to_paint(own_band);
            if (band >= 0) {
                const auto b = static_cast<std::size_t>(band);
                const part& p = slots_[next_to_paint_[b] % slots_.size()];
                painting_[b] = true;
                lock.unlock();
                const int top = p.band_edges[b], end = p.band_edges[b + 1];
                if (top < end) {
                    rows.move_band(top, end - top, canvas.row_pixels(top));
                    paint_part(p, rows);
                }
                lock.lock();
                painting_[b] = false;
                ++next_to_paint_[b];
                wake_others();
            } else if (next_to_walk_ < end_part_ && slot_free_for(next_to_walk_)) {
                const std::size_t k = next_to_walk_++;
                part& p = slots_[k % slots_.size()];
                p.walked = false;
                // The bands are most likely cut as the last part was.
                if (last_band_edges_.empty())
                    band_balance(first_row_, end_row_).cut(bands(), likely_edges);
                else
                    likely_edges = last_band_edges_;
                lock.unlock();
                walk_part(k, p, likely_edges);
                lock.lock();
                p.walked = true;
                walked_work_.add(p.work);
                resolve_budget();
                wake_others();
            } else {
                ++waiting_;
                wakes_.wait(lock);
                --waiting_;
            }
        }
    } catch (...) {
        if (!lock.owns_lock())
            lock.lock();
        failed_ = true;
        wakes_.notify_all();
        throw;
    }
    lock.unlock();
    rows.release_scratch();
}

void shared_walk::resolve_budget()
{
    while (resolved_ < end_part_ && resolved_ < next_to_walk_) {
        part& p = slots_[resolved_ % slots_.size()];
        if (!p.walked)
            return;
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
        // The cut of the part before while it still serves, so that each
        // thread goes on with its own rows.
        walked_work_.recut(bands(), last_band_edges_);
        p.band_edges = last_band_edges_;
        ++resolved_;
    }
}

// As raster_canvas decides that a stroke misses a band; NaN may cross.
bool shared_walk::may_cross_bands(extended y0, extended y1, extended reach, const std::vector<int>& band_edges)
{
    const extended low = std::min(y0, y1) - reach, high = std::max(y0, y1) + reach;
    for (std::size_t i = 1; i + 1 < band_edges.size(); ++i)
        if (!(low >= band_edges[i] || high < band_edges[i]))
            return true;
    return false;
}

namespace {

double stroke_pixels(const stroke_placer::placed_stroke& at)
{
    return band_balance::stroke_pixels(static_cast<double>(at.x1 - at.x0), static_cast<double>(at.y1 - at.y0),
                                       static_cast<double>(at.thickness), at.round_caps);
}

}  // namespace

void shared_walk::walk_part(std::size_t k, part& into, const std::vector<int>& band_edges)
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
    band_balance& work = into.work;
    work.clear();
    record_.checkpoints.walk_part(record_.expanded, k, [&](const turtle_state& s, extended next_x, extended next_y) {
        if (abandon_ && abandon_->load(std::memory_order_relaxed))
            return false;
        const stroke_placer::placed_stroke at = placer.place(s, next_x, next_y);
        const auto ordinal = static_cast<std::uint32_t>(into.costs.size());
        into.costs.push_back(
            painting_budget::cost_of(at.x0, at.y0, at.x1, at.y1, at.thickness, at.round_caps, width_, height_));
        const stroke_placer::colour c = placer.colour_of(s);
        const rgba8 colour{static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                           static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.a)};
        // With alpha 0 every blend gives back the old pixel.
        if (colour.a == 0)
            return true;
        const extended reach = extended_fabs(at.thickness) * 0.5 + 1;
        if (into.vertices.size() >= most_part_vertices ||
            (at.round_caps && stroke_outline::cap_vertices(at.thickness) > most_stored_cap_vertices &&
             !may_cross_bands(at.y0, at.y1, reach, band_edges))) {
            // The rows it may reach, as raster_canvas decides that it
            // misses a band; NaN reaches them all.
            const extended low = std::min(at.y0, at.y1) - reach, high = std::max(at.y0, at.y1) + reach;
            // A whole row inside the band goes to int through double (the
            // software extended type converts only to double).
            const auto row_of = [](extended whole) { return static_cast<int>(static_cast<double>(whole)); };
            const int top = low >= first_row_ ? (low < end_row_ ? row_of(exact_floor(low)) : end_row_) : first_row_;
            const int bottom = high < end_row_ ? (high >= first_row_ ? row_of(exact_floor(high)) : first_row_ - 1)
                                               : end_row_ - 1;
            work.add(top, bottom, stroke_pixels(at));
            into.strokes.push_back({colour, ordinal, top, bottom, 0, 0, into.untraced.size()});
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
        into.strokes.push_back({colour, ordinal, top >> subpixel_shift, bottom >> subpixel_shift,
                                into.vertices.size(), contour.size(), SIZE_MAX});
        into.vertices.insert(into.vertices.end(), contour.begin(), contour.end());
        work.add(top >> subpixel_shift, bottom >> subpixel_shift, stroke_pixels(at));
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
