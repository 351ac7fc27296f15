// band_balance.h - a picture's rows cut into bands of about equal work.
//
// Threads that paint a picture in bands of rows finish together only when
// the bands hold about the same work, and strokes seldom spread evenly over
// the rows (a plant's stem and crown crowd its middle). Each stroke to be
// painted is noted with the rows it reaches and the pixels it fills; its
// work is spread evenly over those rows, each row of it costing
// row_units besides its pixels (the edge walk and sweep of a row cost about
// as much as blending that many pixels). The cut then puts the band edges
// where the running sum of work passes each share. Where the cut falls
// changes no pixel (a band's rows are those of the one-piece picture,
// raster_canvas.h); it only decides who paints them.
//
// Usage:
//     band_balance work(first_row, end_row);
//     work.add(top, bottom, pixels);      // for each stroke
//     total.add(work);                    // work of several, summed
//     total.cut(bands, edges);            // band i: edges[i] .. edges[i + 1] - 1
//     total.recut(bands, edges);          // the same cut while it serves
#pragma once

#include <cstdint>
#include <vector>

class band_balance {
public:
    static constexpr std::int64_t row_units = 24;
    static constexpr std::int64_t slack_share = 16;

    // Rows first_row .. end_row - 1 (first_row < end_row), no work yet.
    band_balance(int first_row, int end_row);

    // About the pixels a stroke of that extent fills: its length times its
    // thickness, and a disc for round caps.
    static double stroke_pixels(double dx, double dy, double thickness, bool round_caps);

    // A stroke reaching rows top .. bottom (clipped to the rows here; none
    // when it misses them) and filling about `pixels` pixels there.
    void add(int top, int bottom, double pixels);
    // The work noted in `other`, made for the same rows.
    void add(const band_balance& other);
    // Forgets the work noted.
    void clear();
    // Cuts the rows into `bands` bands of about equal work: edges gets
    // bands + 1 rows, first_row first and end_row last, never decreasing
    // (a band may be empty).
    void cut(int bands, std::vector<int>& edges) const;
    // Keeps the cut `edges` (empty: none yet) while no band of it holds
    // more work than the heaviest band of a fresh cut by over 1 /
    // slack_share of that; else cuts anew, as cut() does.
    void recut(int bands, std::vector<int>& edges) const;

private:
    // The most work any band of the cut `edges` holds.
    std::int64_t heaviest(const std::vector<int>& edges) const;

    int first_row_;
    // Work starting and ending at each row, as differences: the running
    // sum over rows gives each row's work.
    std::vector<std::int64_t> starts_;
};
