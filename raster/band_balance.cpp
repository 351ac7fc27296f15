/*
 * Estimates each row's painting work and places band edges where the running sum reaches equal
 * shares. The work is a difference array with one entry more than there are rows, so noting a
 * stroke costs two updates however tall it is. Cutting and weighing sum it twice, first to a row's
 * work, then to a band's or the whole.
 */
#include "raster/band_balance.h"

#include <algorithm>
#include <cmath>
#include <utility>

band_balance::band_balance(int first_row, int end_row)
    : first_row_(first_row), starts_(static_cast<std::size_t>(end_row - first_row) + 1, 0)
{
}

double band_balance::stroke_pixels(double dx, double dy, double thickness, bool round_caps)
{
    const double across = std::fabs(thickness);
    return std::hypot(dx, dy) * across + (round_caps ? 0.79 * across * across : 0);
}

void band_balance::add(int top, int bottom, double pixels)
{
    const long long rows_here = static_cast<long long>(starts_.size()) - 1;
    const long long first = std::max<long long>(static_cast<long long>(top) - first_row_, 0);
    const long long last = std::min<long long>(static_cast<long long>(bottom) - first_row_, rows_here - 1);
    // Also true when top exceeds bottom, so the divisor below is at least 1.
    if (first > last)
        return;
    // Not a number, or beyond any picture: as wide as the widest picture.
    const double per_row = pixels / (static_cast<double>(bottom) - top + 1);
    const double width = std::isfinite(per_row) ? std::clamp(per_row, 0.0, 1e6) : 1e6;
    // The pixels were divided over the unclipped rows, so a clipped stroke counts only its visible
    // part: 200 pixels over rows -10 .. 9 give rows 0 .. 9 24 + 10 = 34 units each.
    const std::int64_t units = row_units + static_cast<std::int64_t>(width);
    starts_[static_cast<std::size_t>(first)] += units;
    starts_[static_cast<std::size_t>(last) + 1] -= units;
}

void band_balance::add(const band_balance& other)
{
    for (std::size_t y = 0; y < starts_.size(); ++y)
        starts_[y] += other.starts_[y];
}

void band_balance::clear() { std::fill(starts_.begin(), starts_.end(), 0); }

void band_balance::cut(int bands, std::vector<int>& edges) const
{
    const std::size_t rows = starts_.size() - 1;
    edges.assign(static_cast<std::size_t>(bands) + 1, first_row_ + static_cast<int>(rows));
    edges[0] = first_row_;
    std::int64_t total = 0, per_row = 0;
    for (std::size_t y = 0; y < rows; ++y) {
        per_row += starts_[y];
        total += per_row;
    }
    if (total == 0) {  // no work: rows shared out evenly
        for (int b = 1; b < bands; ++b)
            edges[static_cast<std::size_t>(b)] = first_row_ + static_cast<int>(rows * b / bands);
        return;
    }
    // Band b - 1 ends with the first row whose running total reaches b
    // shares of the whole.
    std::int64_t sum = 0;
    per_row = 0;
    std::size_t y = 0;
    for (int b = 1; b < bands; ++b) {
        // Equals total * b / bands rounded down without forming that product, which could
        // overflow: 100 in 3 bands gives 33, then 66.
        const std::int64_t share = total / bands * b + total % bands * b / bands;
        // One heavy row can pass several shares; y then stays put and the bands between are empty.
        while (y < rows && sum < share) {
            per_row += starts_[y];
            sum += per_row;
            ++y;
        }
        edges[static_cast<std::size_t>(b)] = first_row_ + static_cast<int>(y);
    }
}

std::int64_t band_balance::heaviest(const std::vector<int>& edges) const
{
    std::int64_t most = 0, band_work = 0, per_row = 0;
    std::size_t band = 0;
    for (std::size_t y = 0; y + 1 < starts_.size(); ++y) {
        per_row += starts_[y];
        // A loop, as empty bands share an edge; the last edge lies past the last row, which keeps
        // band + 1 within edges.
        while (first_row_ + static_cast<int>(y) >= edges[band + 1]) {
            most = std::max(most, band_work);
            band_work = 0;
            ++band;
        }
        band_work += per_row;
    }
    return std::max(most, band_work);
}

void band_balance::recut(int bands, std::vector<int>& edges) const
{
    std::vector<int> fresh;
    cut(bands, fresh);
    // The size test comes first, so front() and back() are never called on empty edges.
    const bool same_rows = edges.size() == fresh.size() && edges.front() == fresh.front() && edges.back() == fresh.back();
    if (!same_rows || heaviest(edges) * slack_share > heaviest(fresh) * (slack_share + 1))
        edges = std::move(fresh);
}
