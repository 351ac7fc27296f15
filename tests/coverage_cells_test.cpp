// The coverage that coverage_cells hands to a row which takes coverage bytes
// (the path of processors without the fused AVX-512 sweep, which the
// pictures of this machine never take) against AGG's own rasteriser.
#include "raster/coverage_cells.h"

#include <agg_gamma_functions.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_u.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int width = 40, height = 30;

// Each pixel's coverage and how many times the sweep gave it one.
struct coverage_grid {
    std::vector<int> coverage = std::vector<int>(width * height, 0);
    std::vector<int> times = std::vector<int>(width * height, 0);
    void set(int x, int y, int k)
    {
        ASSERT_TRUE(x >= 0 && x < width && y >= 0 && y < height) << x << ", " << y;
        coverage[y * width + x] = k;
        ++times[y * width + x];
    }
};

struct grid_row {
    coverage_grid* grid;
    int y;
    void varying(int x, int n, const std::uint8_t* k)
    {
        for (int i = 0; i < n; ++i)
            grid->set(x + i, y, k[i]);
    }
    void constant(int x, int n, unsigned k)
    {
        for (int i = 0; i < n; ++i)
            grid->set(x + i, y, static_cast<int>(k));
    }
};

// AGG's coverage of the closed contour in rows first .. end - 1.
std::vector<int> agg_coverage(const std::vector<subpixel>& contour, int first, int end)
{
    agg::rasterizer_scanline_aa<> rasterizer;
    rasterizer.filling_rule(agg::fill_non_zero);
    rasterizer.gamma(agg::gamma_power(1.0));
    rasterizer.move_to(contour[0].x, contour[0].y);
    for (std::size_t i = 1; i < contour.size(); ++i)
        rasterizer.line_to(contour[i].x, contour[i].y);
    std::vector<int> coverage(width * height, 0);
    if (!rasterizer.rewind_scanlines())
        return coverage;
    agg::scanline_u8 scanline;
    scanline.reset(rasterizer.min_x(), rasterizer.max_x());
    while (rasterizer.sweep_scanline(scanline)) {
        const int y = scanline.y();
        if (y < first || y >= end)
            continue;
        auto span = scanline.begin();
        for (unsigned n = scanline.num_spans(); n > 0; --n, ++span)
            for (int i = 0; i < span->len; ++i)
                if (span->x + i >= 0 && span->x + i < width)
                    coverage[y * width + span->x + i] = span->covers[i];
    }
    return coverage;
}

// A contour as raster_canvas gives one: its pixel box, then its edges.
void add_contour(coverage_cells& cells, const std::vector<subpixel>& contour)
{
    int min_x = INT_MAX, min_y = INT_MAX, max_x = INT_MIN, max_y = INT_MIN;
    for (const subpixel& v : contour) {
        min_x = std::min(min_x, v.x >> subpixel_shift);
        min_y = std::min(min_y, v.y >> subpixel_shift);
        max_x = std::max(max_x, v.x >> subpixel_shift);
        max_y = std::max(max_y, v.y >> subpixel_shift);
    }
    cells.begin(min_x, min_y, max_x, max_y);
    cells.contour(contour);
}

// Thin and wide strips at every angle, and star-shaped polygons whose sides
// cross (windings of two and more), placed across the raster's four sides,
// each swept in the whole raster and in bands of rows (one of a single
// row): every pixel gets AGG's coverage, and none twice. The contours come
// one after another through one table, so a cell or a touched column left
// behind by one shows in the next.
TEST(CoverageCells, RowsTakingCoverageGetAggsCoverage)
{
    const struct {
        int first, end;
    } bands[] = {{0, height}, {7, 19}, {13, 14}, {0, 5}, {26, height}};
    std::mt19937 engine(41);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const auto& band : bands) {
        coverage_cells cells(width, band.first, band.end);
        for (int round = 0; round < 400; ++round) {
            const double cx = -8 + (width + 16) * unit(engine), cy = -8 + (height + 16) * unit(engine);
            std::vector<subpixel> contour;
            const auto vertex = [&](double x, double y) {
                contour.push_back({static_cast<int>(std::floor(x * subpixel_scale)),
                                   static_cast<int>(std::floor(y * subpixel_scale))});
            };
            if (round % 2 == 0) {  // a strip
                const double angle = 6.283185307 * unit(engine), length = 60 * unit(engine);
                const double thickness = round % 4 == 0 ? 0.05 + 1.5 * unit(engine) : 2 + 12 * unit(engine);
                const double ux = std::cos(angle), uy = std::sin(angle);
                const double hx = -uy * thickness / 2, hy = ux * thickness / 2;
                vertex(cx + hx, cy + hy);
                vertex(cx + length * ux + hx, cy + length * uy + hy);
                vertex(cx + length * ux - hx, cy + length * uy - hy);
                vertex(cx - hx, cy - hy);
            } else {  // a star, its points visited two or three apart
                const int points = 5 + static_cast<int>(engine() % 4), skip = 2 + static_cast<int>(engine() % 2);
                const double radius = 1 + 20 * unit(engine), turn = 6.283185307 * unit(engine);
                for (int i = 0; i < points; ++i) {
                    const double a = turn + 6.283185307 * (i * skip % points) / points;
                    vertex(cx + radius * std::cos(a), cy + radius * std::sin(a));
                }
            }
            add_contour(cells, contour);
            coverage_grid grid;
            cells.sweep([&](int y) { return grid_row{&grid, y}; });
            const std::vector<int> expected = agg_coverage(contour, band.first, band.end);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const int i = y * width + x;
                    ASSERT_EQ(grid.coverage[i], expected[i]) << "round " << round << ", rows " << band.first << ".."
                                                             << band.end << ", pixel " << x << ", " << y;
                    ASSERT_LE(grid.times[i], 1) << "round " << round << ", pixel " << x << ", " << y;
                }
        }
    }
}

}  // namespace
