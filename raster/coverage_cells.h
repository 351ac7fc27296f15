// coverage_cells.h - AGG's anti-aliasing cells, summed in place.
//
// AGG's scanline rasteriser turns each polygon edge into "cells" (per pixel:
// the signed height the edge crosses, `cover`, and twice the area left of
// it, `area`, on the 1/256 grid), stores them in blocks, sorts them by row
// and column and sweeps each row, turning running cover and area into a
// coverage value 0..255. For a stroke a few pixels long that storage and
// sorting cost more than the geometry itself.
//
// coverage_cells produces the very same cells with the same integer
// arithmetic (the edge walk below follows AGG 2.6's rasterizer_cells_aa
// line-for-line, including its treatment of very long edges), but adds each
// one at once into a dense table over the polygon's bounding box clipped to
// the raster (one extra column on the left), one int a pixel whose running
// sum along the row is AGG's value there (cell_row.h). The table is reused
// from polygon to polygon, so for short strokes it stays in the fastest
// cache. Sums do not depend on order, so sweeping a row of the table gives
// exactly AGG's coverage for every pixel of the raster:
// - cells right of the raster are dropped (they cannot affect any pixel
//   inside it);
// - cells left of it are folded into one extra column, whose cover still
//   flows into the row;
// - rows above and below the raster (or the band of rows it was given) are
//   dropped, and an edge's walk skips them (its state where it enters the
//   rows computed at once);
// - after the last touched column of a row, a non-zero running cover still
//   fills the rest of the row (the polygon's right edge lies outside);
// - a cell's area also goes into the column after it, which the sweep of
//   its run takes along without a pixel of its own;
// - an edge 16384 pixels wide or wider AGG walks twice (in halves, then
//   whole), so its rows' covers need not sum to zero, and AGG's sweep ends
//   each row at its last cell: a contour with such an edge has each row's
//   cover taken back out just after its last cell.
// Each row remembers its touched columns in two ranges, those of edges
// going down and those of edges going up (for a convex outline, its two
// sides), so a sweep reads only those, gives the untouched columns between
// them their one coverage without reading them, and leaves the table zeroed
// for the next polygon. The table keeps the size of
// the largest polygon's box until `release`.
//
// Usage:
//     coverage_cells cells(width, first_row, end_row);  // rows first..end-1
//     cells.begin(min_x, min_y, max_x, max_y);  // pixel box of the vertices
//     cells.contour(vertices);  // a closed contour, 1/256 pixel units
//     // or, for a contour inside one pixel, cells.one_cell(x, y, area)
//     cells.sweep([&](int y) {  // once per row that has coverage
//         return row_blender{...};  // .varying(x, n, coverages) and
//     });                           // .constant(x, n, coverage)
//
// AGG stops storing cells once a polygon has 4,194,304 of them; polygons
// given here must stay well below that (a convex outline has about twice
// its perimeter in pixels), or AGG would have drawn them differently.
#pragma once

#include "geometry/subpixel.h"
#include "numeric/small_floor_division.h"
#include "raster/cell_row.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

class coverage_cells {
public:
    // Cells for pixel columns 0 .. width - 1 and rows first_row .. end_row - 1.
    coverage_cells(int width, int first_row, int end_row) : width_(width), first_row_(first_row), end_row_(end_row) {}

    // Moves the cells to rows first_row .. end_row - 1, keeping the table's
    // storage. Nothing may be pending.
    void set_rows(int first_row, int end_row)
    {
        first_row_ = first_row;
        end_row_ = end_row;
    }

    // Starts a polygon whose vertices all lie in the pixels min_x..max_x,
    // min_y..max_y (the cells of its edges then do too). Nothing of the
    // previous polygon may be pending.
    void begin(int min_x, int min_y, int max_x, int max_y)
    {
        left_ = std::max(min_x, 0);
        right_ = std::min(max_x, width_ - 1);
        top_ = std::max(min_y, first_row_);
        const int bottom = std::min(max_y, end_row_ - 1);
        rows_ = std::max(bottom - top_ + 1, 0);
        rows_cut_ = top_ != min_y || bottom != max_y;
        boxed_ = left_ == min_x && right_ == max_x && right_ - left_ < boxed_side &&
                 max_y - min_y < boxed_side;
        wide_ = max_x - min_x >= boxed_side;
        stride_ = std::max(right_ - left_ + 2, 1) + cell_row_block - 1;
        const auto size = static_cast<std::size_t>(stride_) * static_cast<std::size_t>(rows_);
        if (cells_.size() < size)
            cells_.resize(size);
        if (touched_.size() < 2 * static_cast<std::size_t>(rows_))
            touched_.resize(2 * static_cast<std::size_t>(rows_));
        current_x_ = INT_MIN;
    }

    // Instead of begin() and contour(): a closed contour whose vertices all lie
    // in the one pixel (x, y), given as the sum over its edges of
    // (fx1 + fx2) * (fy2 - fy1), the coordinates taken within the pixel.
    // That is exactly what AGG's walk gives such a contour: every edge stays
    // in the one cell, adding fy2 - fy1 to its cover (which sums to 0 round
    // a closed contour) and that sum to its area. Most strokes of a heavy
    // picture are that small, and this spares them the table.
    void one_cell(int x, int y, int area)
    {
        one_cell_ = {x, y, area};
        has_one_cell_ = true;
    }

    // The closed contour through `vertices` (each with int x and y, 1/256
    // pixel), the last joined to the first, as AGG's move_to, line_to...
    // and auto-close draw it.
    template <class Vertices>
    void contour(const Vertices& vertices)
    {
        if (boxed_ && rows_cut_)
            walk_boxed_contour<true>(vertices);
        else if (boxed_)
            walk_boxed_contour<false>(vertices);
        else if (wide_ && has_long_edge(vertices))
            walk_long_contour(vertices);
        else if (rows_cut_)
            walk_contour<true, false>(vertices);
        else
            walk_contour<false, false>(vertices);
    }

    // Zero coverage bytes that follow the n of every varying run, so a
    // blend may take whole blocks of up to row_padding + 1 pixels.
    static constexpr int row_padding = 16;

    // For every row with coverage, takes emit = row(y), then calls, left
    // to right, emit.varying(x, n, coverage) with the coverage of the n
    // pixels from x of a run of columns that edges touch (some may be 0,
    // as are the row_padding bytes after them), once or twice, and
    // emit.constant(x, n, coverage) for the n pixels from x that share one
    // non-zero coverage between the two runs and beyond the last edge
    // (non-zero winding, linear gamma: AGG's values). Empties the table.
    // A row whose emit.takes_cells() is true gets a run's cells instead of
    // its coverage: emit.cells(x, n, cells, sum) must sweep them and the
    // cell after them as sweep_cell_row does from running sum `sum` and
    // return the sum after them (blend_cell_row). Such a row may also take
    // the one run of two rows at once:
    // emit.cells_pair(x, n, cells, sum, other, x2, n2, cells2, sum2)
    // sweeps this row's run and that of `other` (an emit of an earlier
    // row), each sum replaced by the one after its run.
    template <class Row>
    void sweep(Row&& row_of)
    {
        if (has_one_cell_) {
            has_one_cell_ = false;
            // Cover 0: nothing flows past the cell, and a cell left of the
            // raster changes nothing.
            const one_cell_sum c = one_cell_;
            const unsigned coverage = coverage_of(-c.area);
            if (coverage && c.x >= 0 && c.x < width_ && c.y >= first_row_ && c.y < end_row_)
                row_of(c.y).constant(c.x, 1, coverage);
            return;
        }
        // Each row is read in whole blocks: the table's spare columns keep
        // the last block inside the row, and the coverage row has room.
        if (coverage_row_.size() < static_cast<std::size_t>(stride_) + row_padding)
            coverage_row_.resize(static_cast<std::size_t>(stride_) + row_padding);
        std::uint8_t* const coverage = coverage_row_.data();
        using Emit = decltype(row_of(0));
        // A row of one run waiting for another to be swept with it.
        struct waiting_run {
            Emit emit;
            int x, n;
            cell* cells;
            int sum, last;
        };
        std::optional<waiting_run> waiting;
        for (int row = 0; row < rows_; ++row) {
            column_range* const touched = &touched_[2 * static_cast<std::size_t>(row)];
            column_range a = touched[0], b = touched[1];
            if (a.empty() && b.empty())
                continue;
            touched[0] = touched[1] = column_range{};
            Emit emit = row_of(top_ + row);
            cell* c = &cells_[static_cast<std::size_t>(row) * stride_];
            int sum = 0;
            const bool left_of_raster = a.first == 0 || b.first == 0;
            if (left_of_raster) {  // everything left of the raster
                sum = take(c[0]);
                a.first = std::max(a.first, 1);
                b.first = std::max(b.first, 1);
            }
            if (a.empty() || (!b.empty() && b.first < a.first))
                std::swap(a, b);
            // Column 0's areas went on into column 1, which no run may start
            // with.
            if (left_of_raster && (a.empty() || a.first != 1))
                sum += take(c[1]);
            // One run when the second range starts inside the blocks the
            // first one's sweep reads (they must hold only its cells), or
            // when the columns between are too few to pay for a run apart.
            if (!b.empty() && b.first < a.first + blocks_of(a.last - a.first + 1) + shortest_gap) {
                a.last = std::max(a.last, b.last);
                b = column_range{};
            }
            // Columns before, between and after the runs are untouched: one
            // coverage each, that of the running sum (column 0 holds only
            // what lies left of the raster). The column after a run holds
            // only its last cell's area, which the sweep takes along.
            if constexpr (pairs_runs<Emit>) {
                if (emit.takes_cells() && b.empty() && !a.empty()) {
                    const unsigned before = coverage_of(sum);
                    if (before && a.first > 1)
                        emit.constant(left_, a.first - 1, before);
                    const int x = left_ + a.first - 1, n = a.last - a.first + 1;
                    if (!waiting) {
                        waiting.emplace(waiting_run{emit, x, n, c + a.first, sum, a.last});
                        continue;
                    }
                    emit.cells_pair(x, n, c + a.first, sum, waiting->emit, waiting->x, waiting->n, waiting->cells,
                                    waiting->sum);
                    finish_row(waiting->emit, waiting->last, waiting->sum);
                    waiting.reset();
                    finish_row(emit, a.last, sum);
                    continue;
                }
            }
            int last = 0;
            for (const column_range run : {a, b}) {
                if (run.empty())
                    break;
                const unsigned before = coverage_of(sum);
                if (before && run.first > last + 1)
                    emit.constant(left_ + last, run.first - last - 1, before);
                sum = sweep_run(c, run, sum, coverage, emit);
                last = run.last;
            }
            finish_row(emit, last, sum);
        }
        if constexpr (pairs_runs<Emit>) {
            if (waiting) {
                const int sum = waiting->emit.cells(waiting->x, waiting->n, waiting->cells, waiting->sum);
                finish_row(waiting->emit, waiting->last, sum);
            }
        }
        rows_ = 0;
    }

    // Frees the table, which grows to the largest polygon's box and is kept
    // for the next one. Nothing may be pending.
    void release()
    {
        std::vector<cell>().swap(cells_);
        std::vector<column_range>().swap(touched_);
        std::vector<std::uint8_t>().swap(coverage_row_);
        std::vector<row_end>().swap(row_ends_);
    }

private:
    enum : int { shift = subpixel_shift, scale = subpixel_scale, mask = subpixel_mask };
    static constexpr long long dx_limit = 16384LL << shift;

    using cell = coverage_cell;

    // Touched columns of one row, first..last; empty when first > last.
    struct column_range {
        int first = INT_MAX;
        int last = -1;
        bool empty() const { return first > last; }
    };

    // The fewest untouched columns between two ranges that are swept
    // apart, measured.
    static constexpr int shortest_gap = 32;

    // Columns a sweep of n columns reads: whole blocks.
    static int blocks_of(int n) { return (n + cell_row_block - 1) / cell_row_block * cell_row_block; }

    // Whether a row's emit takes the runs of two rows at once.
    template <class Emit>
    static constexpr bool pairs_runs = requires(Emit& e, int i, cell* p) { e.cells_pair(i, i, p, i, e, i, i, p, i); };

    // A running sum left after a row's last touched column `last`: the
    // polygon goes on past the right edge (up to the table's last column,
    // past which only a contour that AGG walks partly twice leaves cover,
    // and AGG's sweep drops it).
    template <class Emit>
    void finish_row(Emit& emit, int last, int sum)
    {
        if (sum != 0) {
            const unsigned tail = coverage_of(sum);
            if (tail && left_ + last <= right_)
                emit.constant(left_ + last, right_ + 1 - left_ - last, tail);
        }
    }

    // Sweeps the columns of `run` (from 1 on) into coverage and hands them
    // to emit.varying; returns the running sum after them, the column after
    // the run taken along.
    template <class Emit>
    int sweep_run(cell* row, column_range run, int sum, std::uint8_t* coverage, Emit& emit)
    {
        const int n = run.last - run.first + 1;
        const int x = left_ + run.first - 1;
        if constexpr (requires { emit.cells(x, n, row, sum); }) {
            if (emit.takes_cells())
                return emit.cells(x, n, row + run.first, sum);
        }
        // Its whole blocks read the column after as 0.
        const int spill = take(row[run.last + 1]);
        sum = sweep_cell_row(row + run.first, n, sum, coverage);
        std::memset(coverage + n, 0, row_padding);
        emit.varying(x, n, coverage);
        return sum + spill;
    }

    // A cell's value, the cell left zero.
    static int take(cell& c)
    {
        const int value = c.sum;
        c = cell{};
        return value;
    }

    static unsigned coverage_of(int area)
    {
        static_assert(shift * 2 + 1 - 8 == 9, "cell_row.h takes the 1/256 grid");
        return coverage_of_area(area);
    }

    // The cell that the next add() goes to; nullptr when it lies outside
    // the table (above, below or right of the raster). Each edge starts in
    // the cell where the one before it ended, which is kept as it is.
    template <bool long_edges>
    void set_cell(int x, int y)
    {
        if (x == current_x_ && y == current_y_)
            return;
        if constexpr (long_edges)
            end_run();
        current_x_ = x;
        current_y_ = y;
        const int row = y - top_;
        if (row < 0 || row >= rows_ || x > right_) {
            current_ = nullptr;
            return;
        }
        const int column = x < left_ ? 0 : x - left_ + 1;
        current_ = &cells_[static_cast<std::size_t>(row) * stride_ + column];
        column_range& touched = touched_[2 * static_cast<std::size_t>(row) + side_];
        touched.first = std::min(touched.first, column);
        touched.last = std::max(touched.last, column);
    }

    template <bool long_edges>
    void add(int cover, int area)
    {
        if constexpr (long_edges) {
            run_.cover += cover;
            run_.area += area;
        }
        if (current_)
            add_to_cells(current_, cover, area);
    }

    // A polygon whose box lies inside the table's columns (its rows may
    // reach past the table's) and spans fewer than boxed_side columns and
    // rows: every cell of its edges in the table's rows has its place
    // there, no edge is long enough for AGG to split it, and every product
    // of the walk fits an int. Its walk (the same steps as walk's)
    // keeps the table's layout in locals, goes from cell to cell and from
    // row to row by pointer, and marks each row's touched columns once per
    // row an edge crosses.
    static constexpr int boxed_side = dx_limit >> shift;
    // How many rows ahead an edge's walk asks for the cells it will reach:
    // a polygon's table is laid out anew for its box, so the cells of its
    // edges are seldom still in the nearest cache.
    static constexpr int walk_prefetch_rows = 6;
    struct boxed_table {
        cell* cells;  // pixel (x, y) at cells[y * stride + x + offset]
        std::ptrdiff_t stride;
        std::ptrdiff_t offset;
        column_range* touched;  // row y's ranges at touched[2 * y + touched_offset]
        std::ptrdiff_t touched_offset;
        int column_offset;  // pixel x is table column x + column_offset

        cell* at(int x, int y) const { return cells + (y * stride + x + offset); }
        // Asks for the cell `rows` rows and `columns` columns from c, where
        // the walk will add to it soon (the place may lie outside the table:
        // it is only an address, and a prefetch does not fault).
        void prefetch(const cell* c, std::ptrdiff_t columns, int rows) const
        {
            const std::ptrdiff_t bytes = (rows * stride + columns) * static_cast<std::ptrdiff_t>(sizeof(cell));
            __builtin_prefetch(
                reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(c) + static_cast<std::uintptr_t>(bytes)),
                1);
        }
        void mark(int side, int y, int from, int to) const
        {
            column_range& range = touched[2 * y + touched_offset + side];
            range.first = std::min(range.first, from + column_offset);
            range.last = std::max(range.last, to + column_offset);
        }
    };
    // One row of a boxed table as an edge's walk sees it: the row's cells
    // from table column 0 and the range its side marks.
    struct boxed_row {
        cell* cells;
        column_range* range;

        boxed_row(const boxed_table& table, int side, int y)
            : cells(table.at(-table.column_offset, y)), range(&table.touched[2 * y + table.touched_offset + side])
        {
        }
        void next(const boxed_table& table, int incr)
        {
            cells += incr * table.stride;
            range += 2 * incr;
        }
        void mark(const boxed_table& table, int from, int to) const
        {
            range->first = std::min(range->first, from + table.column_offset);
            range->last = std::max(range->last, to + table.column_offset);
        }
        // The cell that an edge stepping from x_from to x_to in this row
        // reaches walk_prefetch_rows rows on, asked for.
        void prefetch_ahead(const boxed_table& table, int x_from, int x_to, int incr) const
        {
            const int x_ahead = x_to + walk_prefetch_rows * (x_to - x_from);
            table.prefetch(cells, (x_ahead >> shift) + table.column_offset, walk_prefetch_rows * incr);
        }
    };

    // GCC's straight-line vectoriser would pair a hit's two adds (to
    // adjacent columns) into one 8-byte load and store, whose load, meeting
    // the store of the column before, cannot take its bytes from it and
    // waits until it is written: kept scalar, measured faster.
    template <bool cut_rows, class Vertices>
    [[gnu::optimize("no-tree-slp-vectorize")]] void walk_boxed_contour(const Vertices& v)
    {
        const boxed_table table{cells_.data(),
                                stride_,
                                1 - left_ - static_cast<std::ptrdiff_t>(top_) * stride_,
                                touched_.data(),
                                -2 * static_cast<std::ptrdiff_t>(top_),
                                1 - left_};
        for (std::size_t i = 1; i < v.size(); ++i)
            walk_boxed<cut_rows>(table, v[i - 1].x, v[i - 1].y, v[i].x, v[i].y);
        walk_boxed<cut_rows>(table, v.back().x, v.back().y, v[0].x, v[0].y);
    }

    // With cut_rows (the polygon reaches past the table's rows), the rows
    // outside are left out as walk leaves them out; a vertical edge that
    // reaches past them takes walk itself.
    template <bool cut_rows>
    __attribute__((always_inline)) void walk_boxed(const boxed_table& table, int x1, int y1, int x2, int y2)
    {
        const int side = y2 < y1 ? 1 : 0;
        const int dx = x2 - x1;
        int dy = y2 - y1;
        const int ex1 = x1 >> shift;
        int ey1 = y1 >> shift;
        const int ey2 = y2 >> shift;
        const int fy1 = y1 & mask;
        const int fy2 = y2 & mask;
        [[maybe_unused]] const int top_row = top_;
        [[maybe_unused]] const int bottom_row = top_ + rows_ - 1;
        if constexpr (cut_rows) {
            if (std::max(ey1, ey2) < top_row || std::min(ey1, ey2) > bottom_row)
                return;
        }
        if (ey1 == ey2) {
            hline_boxed(table, boxed_row(table, side, ey1), x1, fy1, x2, fy2);
            return;
        }
        bool inside = true;
        if constexpr (cut_rows)
            inside = std::min(ey1, ey2) >= top_row && std::max(ey1, ey2) <= bottom_row;
        if (dx == 0 && !inside) {
            current_x_ = INT_MIN;
            walk<true>(x1, y1, x2, y2);
            return;
        }
        int incr = 1;
        int first = scale;
        if (dy < 0) {
            first = 0;
            incr = -1;
        }
        if (dx == 0) {
            const int two_fx = (x1 & mask) << 1;
            cell* c = table.at(ex1, ey1);
            table.mark(side, ey1, ex1, ex1);
            int delta = first - fy1;
            add_to_cells(c, delta, two_fx * delta);
            delta = first + first - scale;
            const int area = two_fx * delta;
            const std::ptrdiff_t step = incr * table.stride;
            for (ey1 += incr; ey1 != ey2; ey1 += incr) {
                c += step;
                table.prefetch(c, 0, walk_prefetch_rows * incr);
                table.mark(side, ey1, ex1, ex1);
                add_to_cells(c, delta, area);
            }
            c += step;
            table.mark(side, ey2, ex1, ex1);
            delta = fy2 - scale + first;
            add_to_cells(c, delta, two_fx * delta);
            return;
        }
        int p = (scale - fy1) * dx;
        if (dy < 0) {
            p = fy1 * dx;
            dy = -dy;
        }
        auto [delta, mod] = floor_divide(p, dy);
        if (cut_rows && !inside)
            return walk_boxed_cut(table, side, x1, y1, x2, y2, p, delta, mod);
        int x_from = x1 + delta;
        boxed_row row(table, side, ey1);
        hline_boxed(table, row, x1, fy1, x_from, first);
        ey1 += incr;
        row.next(table, incr);
        if (ey1 != ey2) {
            const auto [lift, rem] = floor_divide(scale * dx, dy);
            mod -= dy;
            while (ey1 != ey2) {
                const int x_to = x_from + next_step(lift, rem, dy, mod);
                row.prefetch_ahead(table, x_from, x_to, incr);
                hline_boxed(table, row, x_from, scale - first, x_to, first);
                x_from = x_to;
                ey1 += incr;
                row.next(table, incr);
            }
        }
        hline_boxed(table, row, x_from, scale - first, x2, fy2);
    }

    // walk_boxed's edge that reaches past the table's rows (not
    // vertical), from its first division on (p, and its quotient and
    // remainder by |dy|): as walk<true> steps it, its rows outside left
    // out, its state where it enters computed at once.
    [[gnu::noinline, gnu::optimize("no-tree-slp-vectorize")]] void
    walk_boxed_cut(const boxed_table& table, int side, int x1, int y1, int x2, int y2, int p, int delta, int mod) const
    {
        const int top_row = top_;
        const int bottom_row = top_ + rows_ - 1;
        int ey1 = y1 >> shift;
        const int ey2 = y2 >> shift;
        const int fy1 = y1 & mask;
        const int fy2 = y2 & mask;
        const int dx = x2 - x1;
        const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
        const int incr = y2 > y1 ? 1 : -1;
        const int first = y2 > y1 ? scale : 0;
        int x_from = x1 + delta;
        if (ey1 >= top_row && ey1 <= bottom_row)
            hline_boxed(table, boxed_row(table, side, ey1), x1, fy1, x_from, first);
        ey1 += incr;
        const bool ends_inside = incr > 0 ? ey2 <= bottom_row : ey2 >= top_row;
        const int end_row = ends_inside ? ey2 : incr > 0 ? bottom_row + 1 : top_row - 1;
        if (ey1 != end_row) {
            const int step = scale * dx;
            const auto [lift, rem] = floor_divide(step, dy);
            mod -= dy;
            const int before = incr > 0 ? top_row - ey1 : ey1 - bottom_row;
            if (before > 0) {
                walk_ahead(x1, p, step, dy, before, x_from, mod);
                ey1 += before * incr;
            }
            boxed_row row(table, side, ey1);
            while (ey1 != end_row) {
                const int x_to = x_from + next_step(lift, rem, dy, mod);
                row.prefetch_ahead(table, x_from, x_to, incr);
                hline_boxed(table, row, x_from, scale - first, x_to, first);
                x_from = x_to;
                ey1 += incr;
                // Not past the table's rows: the row after the last inside.
                if (ey1 != end_row || ends_inside)
                    row.next(table, incr);
            }
            if (ends_inside)
                hline_boxed(table, row, x_from, scale - first, x2, fy2);
        } else if (ends_inside) {
            hline_boxed(table, boxed_row(table, side, ey1), x_from, scale - first, x2, fy2);
        }
    }

    // A step of the walk's division of whole rows or columns: lift, or
    // lift + 1 when the remainders carried in mod (kept below 0) reach the
    // divisor.
    __attribute__((always_inline)) static int next_step(int lift, int rem, int divisor, int& mod)
    {
        mod += rem;
        if (mod >= 0) {
            mod -= divisor;
            return lift + 1;
        }
        return lift;
    }

    // hline's steps in a boxed polygon's table, its divisions (of at most a
    // whole pixel's doubled area) taken by multiplies where they can.
    __attribute__((always_inline)) static void hline_boxed(const boxed_table& table, const boxed_row& row, int x1, int y1,
                                                           int x2, int y2)
    {
        if (y1 == y2)
            return;
        int ex1 = x1 >> shift;
        const int ex2 = x2 >> shift;
        const int fx1 = x1 & mask;
        const int fx2 = x2 & mask;
        cell* c = row.cells + (ex1 + table.column_offset);
        if (ex1 == ex2) {
            row.mark(table, ex1, ex1);
            const int delta = y2 - y1;
            add_to_cells(c, delta, (fx1 + fx2) * delta);
            return;
        }
        if (x2 < x1) {
            row.mark(table, ex2, ex1);
            hline_across<-1>(c, fx1, fx2, y1, y2, fx1 * (y2 - y1), x1 - x2, ex1 - ex2 - 1);
        } else {
            row.mark(table, ex1, ex2);
            hline_across<1>(c, fx1, fx2, y1, y2, (scale - fx1) * (y2 - y1), x2 - x1, ex2 - ex1 - 1);
        }
    }

    // hline_boxed's cells from c on, going right (incr 1) or left, across
    // `between` whole cells from the first to the last, p the first one's
    // dividend. Each cell visited adds (cover << cell_area_shift) - area to
    // its column and area to the next (cell_row.h); going right, that area
    // is carried to the next cell visited, going left a cell's own value
    // waits for the area of the cell after it, so that each column is
    // written once.
    template <int incr>
    __attribute__((always_inline)) static void hline_across(cell* c, int fx1, int fx2, int y1, int y2, int p, int dx,
                                                            int between)
    {
        constexpr int first = incr > 0 ? scale : 0;
        int owed = 0;
        const auto visit = [&](int cover, int area) {
            const int own = cover * (1 << cell_area_shift) - area;
            if constexpr (incr > 0) {
                c->sum += owed + own;
                owed = area;
            } else {
                c[1].sum += owed + area;
                owed = own;
            }
        };
        auto [delta, mod] = floor_divide_small(p, dx);
        visit(delta, (fx1 + first) * delta);
        c += incr;
        y1 += delta;
        if (between > 0) {
            const auto [lift, rem] = floor_divide_small(scale * (y2 - y1 + delta), dx);
            mod -= dx;
            for (; between > 0; --between) {
                delta = next_step(lift, rem, dx, mod);
                visit(delta, scale * delta);
                y1 += delta;
                c += incr;
            }
        }
        delta = y2 - y1;
        visit(delta, (fx2 + scale - first) * delta);
        if constexpr (incr > 0)
            c[1].sum += owed;
        else
            c->sum += owed;
    }

    // Whether an edge of the closed contour is long enough for AGG to walk
    // it twice (see walk).
    template <class Vertices>
    static bool has_long_edge(const Vertices& v)
    {
        for (std::size_t i = 0; i < v.size(); ++i) {
            const auto& from = v[i == 0 ? v.size() - 1 : i - 1];
            const long long dx = static_cast<long long>(v[i].x) - static_cast<long long>(from.x);
            if (dx >= dx_limit || dx <= -dx_limit)
                return true;
        }
        return false;
    }

    // A contour with such an edge. Its rows' covers need not sum to zero
    // (the long edges count twice), and AGG's sweep ends each row at its
    // last stored cell, dropping the running cover after it. AGG stores a
    // cell for each run of adds to one cell that leaves cover or area
    // non-zero; the walk notes, for each row of the table, the last such
    // cell, its area and the covers of all of them; a cell just after it
    // (or at it, where its area is zero) takes the row's cover back out,
    // so that the sweep's running cover ends there too, unless that lies
    // past the table's last column, where the sweep stops anyway.
    template <class Vertices>
    void walk_long_contour(const Vertices& v)
    {
        row_ends_.assign(static_cast<std::size_t>(rows_), row_end{});
        run_ = {};
        if (rows_cut_)
            walk_contour<true, true>(v);
        else
            walk_contour<false, true>(v);
        end_run();
        for (int row = 0; row < rows_; ++row) {
            const row_end end = row_ends_[static_cast<std::size_t>(row)];
            if (end.cover == 0 || end.last_x > right_)
                continue;
            cell* const cells = &cells_[static_cast<std::size_t>(row) * stride_];
            // AGG gives the last cell its own coverage only where its area
            // is not zero.
            const bool last_inside = end.last_x >= left_;
            const int x = last_inside && end.area == 0 ? end.last_x : end.last_x + 1;
            if (x > right_)
                continue;
            const int column = x < left_ ? 0 : x - left_ + 1;
            add_to_cells(cells + column, -end.cover, 0);
            column_range& touched = touched_[2 * static_cast<std::size_t>(row)];
            touched.first = std::min(touched.first, column);
            touched.last = std::max(touched.last, column);
        }
    }

    // Closes the run of adds to the current cell, as AGG stores it.
    void end_run()
    {
        if ((run_.cover | run_.area) != 0 && current_y_ >= top_ && current_y_ < top_ + rows_) {
            row_end& end = row_ends_[static_cast<std::size_t>(current_y_ - top_)];
            if (current_x_ > end.last_x) {
                end.last_x = current_x_;
                end.area = 0;
            }
            if (current_x_ == end.last_x)
                end.area += run_.area;
            end.cover += run_.cover;
        }
        run_ = {};
    }

    // Every edge of a closed contour; the choice of walk is made once for
    // the polygon.
    template <bool cut_rows, bool long_edges, class Vertices>
    void walk_contour(const Vertices& v)
    {
        for (std::size_t i = 1; i < v.size(); ++i)
            walk<cut_rows, long_edges>(v[i - 1].x, v[i - 1].y, v[i].x, v[i].y);
        walk<cut_rows, long_edges>(v.back().x, v.back().y, v[0].x, v[0].y);
    }

    // One edge, as AGG walks it. With cut_rows (the polygon reaches past
    // the table's rows, as a band's strokes and strokes beyond the
    // picture's top and bottom do), the walk leaves out the rows outside
    // the table, whose cells would be dropped: an edge with none inside is
    // not walked at all, and one that enters late starts at its first row
    // inside (the walk's state there computed at once) and stops past its
    // last.
    template <bool cut_rows, bool long_edges = false>
    void walk(int x1, int y1, int x2, int y2)
    {
        side_ = y2 < y1 ? 1 : 0;
        const long long dx = static_cast<long long>(x2) - static_cast<long long>(x1);
        if (dx >= dx_limit || dx <= -dx_limit) {
            // AGG 2.6 walks both halves and then falls through to walk the
            // whole edge as well; so do we.
            const int cx = static_cast<int>((static_cast<long long>(x1) + static_cast<long long>(x2)) >> 1);
            const int cy = static_cast<int>((static_cast<long long>(y1) + static_cast<long long>(y2)) >> 1);
            walk<cut_rows, long_edges>(x1, y1, cx, cy);
            walk<cut_rows, long_edges>(cx, cy, x2, y2);
        }
        long long dy = static_cast<long long>(y2) - static_cast<long long>(y1);
        const int ex1 = x1 >> shift;
        int ey1 = y1 >> shift;
        const int ey2 = y2 >> shift;
        const int fy1 = y1 & mask;
        const int fy2 = y2 & mask;

        set_cell<long_edges>(ex1, ey1);
        if (ey1 == ey2) {
            hline<long_edges>(ey1, x1, fy1, x2, fy2);
            return;
        }
        [[maybe_unused]] const int top_row = top_;
        [[maybe_unused]] const int bottom_row = top_ + rows_ - 1;
        if constexpr (cut_rows) {
            if (std::max(ey1, ey2) < top_row || std::min(ey1, ey2) > bottom_row)
                return;
        }
        int incr = 1;
        if (dx == 0) {
            const int ex = x1 >> shift;
            const int two_fx = (x1 - (ex << shift)) << 1;
            int first = scale;
            if (dy < 0) {
                first = 0;
                incr = -1;
            }
            int delta = first - fy1;
            add<long_edges>(delta, two_fx * delta);
            delta = first + first - scale;
            const int area = two_fx * delta;
            if constexpr (cut_rows) {
                // The rows between the end rows, as far as they lie inside.
                int from = ey1 + incr;
                int to = ey2 - incr;
                if (incr > 0) {
                    from = std::max(from, top_row);
                    to = std::min(to, bottom_row);
                } else {
                    from = std::min(from, bottom_row);
                    to = std::max(to, top_row);
                }
                if ((to - from) * incr >= 0) {
                    for (int row = from;; row += incr) {
                        set_cell<long_edges>(ex, row);
                        add<long_edges>(delta, area);
                        if (row == to)
                            break;
                    }
                }
                set_cell<long_edges>(ex, ey2);
            } else {
                ey1 += incr;
                set_cell<long_edges>(ex, ey1);
                while (ey1 != ey2) {
                    add<long_edges>(delta, area);
                    ey1 += incr;
                    set_cell<long_edges>(ex, ey1);
                }
            }
            delta = fy2 - scale + first;
            add<long_edges>(delta, two_fx * delta);
            return;
        }

        long long p = (scale - fy1) * dx;
        int first = scale;
        if (dy < 0) {
            p = fy1 * dx;
            first = 0;
            incr = -1;
            dy = -dy;
        }
        [[maybe_unused]] const long long p_first = p;
        auto [delta, mod] = floor_divide(p, dy);
        int x_from = x1 + delta;
        hline<long_edges>(ey1, x1, fy1, x_from, first);
        ey1 += incr;
        // The walk stops at ey2, or with cut_rows at the first row past the
        // table when ey2 lies beyond it.
        bool ends_inside = true;
        int end_row = ey2;
        if constexpr (cut_rows) {
            ends_inside = incr > 0 ? ey2 <= bottom_row : ey2 >= top_row;
            if (!ends_inside)
                end_row = incr > 0 ? bottom_row + 1 : top_row - 1;
        }
        if (ey1 != end_row) {
            p = scale * dx;
            const auto [lift, rem] = floor_divide(p, dy);
            mod -= static_cast<int>(dy);
            if constexpr (cut_rows) {
                // Rows before the table: the steps of lift and rem add up
                // to walk_ahead's closed form.
                const int before = incr > 0 ? top_row - ey1 : ey1 - bottom_row;
                if (before > 0) {
                    walk_ahead(x1, p_first, p, dy, before, x_from, mod);
                    ey1 += before * incr;
                }
            }
            set_cell<long_edges>(x_from >> shift, ey1);
            while (ey1 != end_row) {
                delta = lift;
                mod += rem;
                if (mod >= 0) {
                    mod -= static_cast<int>(dy);
                    ++delta;
                }
                const int x_to = x_from + delta;
                hline<long_edges>(ey1, x_from, scale - first, x_to, first);
                x_from = x_to;
                ey1 += incr;
                set_cell<long_edges>(x_from >> shift, ey1);
            }
        } else {
            set_cell<long_edges>(x_from >> shift, ey1);
        }
        if (ends_inside)
            hline<long_edges>(ey1, x_from, scale - first, x2, fy2);
    }

    // The walk's x_from and mod after `rows` rows of its loop: x1 +
    // floor((p_first + rows step) / dy) and that quotient's remainder less dy
    // (step = scale dx, dy > 0). Out of line: it runs only for edges that
    // enter the table late.
    [[gnu::noinline]] static void walk_ahead(int x1, long long p_first, long long step, long long dy, int rows,
                                             int& x_from, int& mod)
    {
        const __int128 moved = static_cast<__int128>(p_first) + static_cast<__int128>(rows) * step;
        const auto [quotient, remainder] = floor_divide(moved, static_cast<__int128>(dy));
        x_from = x1 + quotient;
        mod = remainder - static_cast<int>(dy);
    }

    // Inlined: it runs once per row an edge crosses.
    template <bool long_edges>
    __attribute__((always_inline)) void hline(int ey, int x1, int y1, int x2, int y2)
    {
        int ex1 = x1 >> shift;
        const int ex2 = x2 >> shift;
        const int fx1 = x1 & mask;
        const int fx2 = x2 & mask;
        if (y1 == y2) {
            set_cell<long_edges>(ex2, ey);
            return;
        }
        if (ex1 == ex2) {
            const int delta = y2 - y1;
            add<long_edges>(delta, (fx1 + fx2) * delta);
            return;
        }
        int p = (scale - fx1) * (y2 - y1);
        int first = scale;
        int incr = 1;
        long long dx = static_cast<long long>(x2) - static_cast<long long>(x1);
        if (dx < 0) {
            p = fx1 * (y2 - y1);
            first = 0;
            incr = -1;
            dx = -dx;
        }
        auto [delta, mod] = floor_divide(static_cast<long long>(p), dx);
        add<long_edges>(delta, (fx1 + first) * delta);
        ex1 += incr;
        set_cell<long_edges>(ex1, ey);
        y1 += delta;
        if (ex1 != ex2) {
            p = scale * (y2 - y1 + delta);
            const auto [lift, rem] = floor_divide(static_cast<long long>(p), dx);
            mod -= static_cast<int>(dx);
            while (ex1 != ex2) {
                delta = lift;
                mod += rem;
                if (mod >= 0) {
                    mod -= static_cast<int>(dx);
                    ++delta;
                }
                add<long_edges>(delta, scale * delta);
                y1 += delta;
                ex1 += incr;
                set_cell<long_edges>(ex1, ey);
            }
        }
        delta = y2 - y1;
        add<long_edges>(delta, (fx2 + scale - first) * delta);
    }

    int width_;
    int first_row_;
    int end_row_;
    // The table: rows_ rows from raster row top_, each stride_ columns:
    // column 0 gathers every cell left of the raster, column 1 + i holds
    // pixel left_ + i, up to pixel right_; the cell_row_block - 1 columns
    // after that stay zero.
    int left_ = 0;
    int right_ = -1;
    int top_ = 0;
    int rows_ = 0;
    // Whether the polygon reaches rows outside the table.
    bool rows_cut_ = false;
    // Whether it is walked as a boxed polygon (walk_boxed_contour).
    bool boxed_ = false;
    // Whether its box is wide enough for an edge that AGG walks twice.
    bool wide_ = false;
    int stride_ = 1;
    std::vector<cell> cells_;
    // Touched columns of each row, two ranges a row: those of edges going
    // down and those of edges going up. A convex outline's two sides lie
    // apart, so a wide stroke's inside is swept as one coverage.
    std::vector<column_range> touched_;
    int side_ = 0;  // the range the walk's edge marks: 0 down, 1 up
    std::vector<std::uint8_t> coverage_row_;  // one row's coverage, for sweep
    cell* current_ = nullptr;
    int current_x_ = INT_MIN;  // the cell current_ stands for
    int current_y_ = INT_MIN;
    struct one_cell_sum {
        int x, y, area;
    };
    one_cell_sum one_cell_{0, 0, 0};
    // For a contour with an edge AGG walks twice (walk_long_contour): the
    // current cell's run of adds, and each table row's last stored cell
    // and the sum of its stored cells' covers.
    struct add_run {
        int cover = 0, area = 0;
    };
    add_run run_;
    struct row_end {
        int last_x = INT_MIN;
        int area = 0;  // of all the runs stored at last_x
        int cover = 0;
    };
    std::vector<row_end> row_ends_;
    bool has_one_cell_ = false;
};
