#include "lsystem/byte_count.h"
#include "lsystem/turtle.h"
#include "numeric/correctly_rounded.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct stroke {
    int r, g, b, a;
    long double x0, y0, x1, y1, thickness;
    bool round;
};

struct stroke_recorder {
    std::vector<stroke> strokes;
    int r = 0, g = 0, b = 0, a = 0;
    void set_color(int red, int green, int blue, int alpha) { r = red, g = green, b = blue, a = alpha; }
    void stroke_segment(long double x0, long double y0, long double x1, long double y1, long double t, bool round)
    {
        strokes.push_back({r, g, b, a, x0, y0, x1, y1, t, round});
    }
};

genome_record record_of_expanded(const std::string& expanded)
{
    genome_record record("");
    record.expanded = expanded;
    measure_picture(record);
    return record;
}

std::vector<stroke> strokes_of(const std::string& expanded, int width, int height)
{
    stroke_recorder recorder;
    draw_picture(record_of_expanded(expanded), width, height, recorder);
    return recorder.strokes;
}

constexpr double four_decimals = 0.00005;

}  // namespace

TEST(Turtle, MeasuresTheBoxOfTwoStrokes)
{
    const genome_record record = record_of_expanded("**");
    EXPECT_NEAR(record.min_x, -0.0372, four_decimals);
    EXPECT_NEAR(record.max_x, 2.0372, four_decimals);
    EXPECT_NEAR(record.min_y, -0.0372, four_decimals);
    EXPECT_NEAR(record.max_y, 0.0372, four_decimals);
}

TEST(Turtle, NothingPaintedKeepsTheStartBox)
{
    for (const char* text : {"", "%%+$%", "0123456789|[]]]"}) {
        const genome_record record = record_of_expanded(text);
        EXPECT_EQ(record.min_x, static_cast<long double>(1e300));
        EXPECT_EQ(record.max_x, -static_cast<long double>(1e300));
        EXPECT_EQ(record.min_y, static_cast<long double>(1e300));
        EXPECT_EQ(record.max_y, -static_cast<long double>(1e300));
        EXPECT_TRUE(strokes_of(text, 100, 100).empty());
    }
}

TEST(Turtle, StrokesInPixels)
{
    struct expected_stroke {
        long double x0, y0, x1, y1, thickness;
    };
    struct drawing_case {
        std::string text;
        int width, height;
        std::size_t index;
        expected_stroke s;
    };
    const drawing_case cases[] = {
        {"**", 100, 100, 0, {2.7557, 50, 50, 50, 3.5115}},
        {"**", 100, 100, 1, {50, 50, 97.2443, 50, 3.5115}},
        {"**", 200, 100, 0, {53.7199, 50, 100, 50, 3.4398}},
        {"**", 200, 100, 1, {100, 50, 146.2801, 50, 3.4398}},
        {"*+$*", 100, 100, 0, {3.0444, 30.5504, 58.0563, 30.5504, 4.0888}},
        {"*+$*", 100, 100, 1, {58.0563, 30.5504, 96.9556, 69.4496, 4.0888}},
        {"[+$*]*", 100, 100, 1, {4.39, 17.7488, 95.61, 17.7488, 6.78}},
        {"[!]+$*", 100, 100, 0, {5.6606, 94.3394, 94.3394, 5.6606, 9.3212}},
        {"<<<<<+$*", 100, 100, 0, {95.61, 50, 4.39, 50, 6.78}},
    };
    for (const auto& c : cases) {
        const auto strokes = strokes_of(c.text, c.width, c.height);
        ASSERT_GT(strokes.size(), c.index) << c.text;
        const stroke& s = strokes[c.index];
        EXPECT_NEAR(s.x0, c.s.x0, four_decimals) << c.text << " #" << c.index;
        EXPECT_NEAR(s.y0, c.s.y0, four_decimals) << c.text << " #" << c.index;
        EXPECT_NEAR(s.x1, c.s.x1, four_decimals) << c.text << " #" << c.index;
        EXPECT_NEAR(s.y1, c.s.y1, four_decimals) << c.text << " #" << c.index;
        EXPECT_NEAR(s.thickness, c.s.thickness, four_decimals) << c.text << " #" << c.index;
        EXPECT_TRUE(s.round);
        EXPECT_EQ((std::vector<int>{s.r, s.g, s.b, s.a}), (std::vector<int>{127, 127, 127, 255}));
    }
}

TEST(Turtle, ColourBytes)
{
    const std::pair<long double, int> cases[] = {{0, 127},    {1, 128},    {-1, 126}, {128, 217}, {-128, 37},
                                                 {256, 255},  {768, 0},    {-256, 0}, {1280, 255}};
    for (const auto& [counter, byte] : cases)
        EXPECT_EQ(colour_byte(counter), byte) << counter;
    // The shortcut through an enclosure of the sine gives the bytes of the
    // correctly rounded one.
    const auto byte_of_counter = [](long double k) {
        return static_cast<int>((correctly_rounded_sin(static_cast<double>(k * 6.283185307179586 / 1024)) + 1) * 0.5 * 255);
    };
    for (long double k = -40000; k < 40000; k += 0.75L)
        ASSERT_EQ(colour_byte(k), byte_of_counter(k)) << k;
    for (long double k : {1e9L, -3e12L, 1e18L, 1e300L})
        EXPECT_EQ(colour_byte(k), byte_of_counter(k)) << k;
}

TEST(Turtle, CountersCapsAndWidthReachTheStrokes)
{
    const auto strokes = strokes_of(std::string(256, 'r') + std::string(512, 'a') + "GB" + "D*I*O*D*", 100, 100);
    ASSERT_EQ(strokes.size(), 4u);
    EXPECT_EQ(strokes[0].r, 0);
    EXPECT_EQ(strokes[0].a, 0);
    EXPECT_EQ(strokes[0].g, 128);
    EXPECT_EQ(strokes[0].b, 128);
    EXPECT_FALSE(strokes[0].round);
    EXPECT_FALSE(strokes[1].round);
    EXPECT_TRUE(strokes[2].round);
    EXPECT_FALSE(strokes[3].round);
}

TEST(Turtle, LineWidthGrowsSixteenTimesAtMost)
{
    // A stroke's thickness relative to its length gives the line width.
    const auto width_after = [](const std::string& prefix) {
        const auto s = strokes_of(prefix + "*", 100, 100);
        return s.at(0).thickness / std::hypot(static_cast<double>(s[0].x1 - s[0].x0),
                                              static_cast<double>(s[0].y1 - s[0].y0));
    };
    const long double expected = std::pow(static_cast<long double>(size_factor), 17) / 16;
    EXPECT_NEAR(width_after(std::string(16, '(')), expected, 1e-12);
    EXPECT_NEAR(width_after(std::string(40, '(')), expected, 1e-12);
    EXPECT_NEAR(width_after(std::string(40, ')')), (size_factor / 16) / std::pow(size_factor, 40), 1e-12);
}

TEST(Turtle, MoveWithoutPaintDoesNotWidenTheBox)
{
    const genome_record moved = record_of_expanded("%*");
    EXPECT_NEAR(moved.min_x, 1 - 0.0372, four_decimals);
    const auto strokes = strokes_of("%*", 100, 100);
    ASSERT_EQ(strokes.size(), 1u);
}

// The drawing walk takes the measuring walk's heading directions back; a
// record with none kept (cleared, or measured from other text), a copy,
// and the original draw the very same strokes, with headings far past 2 pi
// and branches that bring old headings back.
TEST(Turtle, KeptHeadingDirectionsDrawAsComputedOnes)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += i % 7 == 0 ? "[+$*]" : i % 3 == 0 ? "*-$$>" : "*+$+$<";
    const genome_record original = record_of_expanded(text);
    genome_record cleared = record_of_expanded(text);
    cleared.headings.clear();
    genome_record other = record_of_expanded("*+$*");
    other.expanded = text;
    other.min_x = original.min_x, other.max_x = original.max_x;
    other.min_y = original.min_y, other.max_y = original.max_y;
    const genome_record copy = original;
    const auto draw = [](const genome_record& record) {
        stroke_recorder recorder;
        draw_picture(record, 300, 300, recorder);
        return recorder.strokes;
    };
    const std::vector<stroke> expected = draw(original);
    ASSERT_EQ(expected.size(), 3000u);
    const genome_record* const others[] = {&cleared, &other, &copy};
    for (const genome_record* record : others) {
        const std::vector<stroke> strokes = draw(*record);
        ASSERT_EQ(strokes.size(), expected.size());
        for (std::size_t i = 0; i < strokes.size(); ++i)
            ASSERT_TRUE(strokes[i].x0 == expected[i].x0 && strokes[i].y0 == expected[i].y0 &&
                        strokes[i].x1 == expected[i].x1 && strokes[i].y1 == expected[i].y1)
                << "stroke " << i;
    }
}

TEST(Turtle, ExtremeValuesDrawNothingRatherThanNonFiniteStrokes)
{
    for (const std::string& text : {std::string(70000, '{') + "**", std::string(70000, ')') + "%*",
                                    std::string(70000, '}') + "*"}) {
        for (const stroke& s : strokes_of(text, 100, 100)) {
            EXPECT_TRUE(std::isfinite(s.x0) && std::isfinite(s.y0) && std::isfinite(s.x1) && std::isfinite(s.y1));
            EXPECT_TRUE(std::isfinite(s.thickness));
        }
    }
}

TEST(Turtle, DeepBranchesStayBounded)
{
    // More open branches than the stack keeps: never-closed ones are not
    // stored, so the picture is exact; the last stroke is still drawn.
    const std::string unclosed = std::string(3u << 20, '[') + "*";
    EXPECT_EQ(strokes_of(unclosed, 50, 50).size(), 1u);
    // A closed one beyond the depth limit restores nothing: after its "]"
    // the turtle goes on from where the branch left it.
    const std::size_t depth = branch_depth_limit + 1;
    const std::string nested = std::string(depth, '[') + "*]*" + std::string(depth - 1, ']');
    const auto strokes = strokes_of(nested, 100, 100);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_NEAR(strokes[1].x0, strokes[0].x1, 1e-9);
}

TEST(Turtle, NeverClosedBranchesChangeNothing)
{
    // A "[" that no "]" ever pops is not kept on the stack; dropping it from
    // the text must give exactly the same strokes, also when other branches
    // open and close around it.
    const struct {
        const char* with_open;
        const char* without;
    } cases[] = {
        {"[[*[+$*[*]*", "*+$*[*]*"},
        {"*[R{*[-$*]>*[", "*R{*[-$*]>*"},
        {"[*[[+$**]]$*(*]]]*[", "[*[[+$**]]$*(*]]]*"},
        {"[[[[a*[D++$*]][!*", "[[a*[D++$*]]!*"},
    };
    const auto same = [](const stroke& a, const stroke& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a && a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 &&
               a.y1 == b.y1 && a.thickness == b.thickness && a.round == b.round;
    };
    for (const auto& c : cases) {
        const auto with_open = strokes_of(c.with_open, 90, 70);
        const auto without = strokes_of(c.without, 90, 70);
        ASSERT_EQ(with_open.size(), without.size()) << c.with_open;
        for (std::size_t i = 0; i < without.size(); ++i)
            EXPECT_TRUE(same(with_open[i], without[i])) << c.with_open << " stroke " << i;
    }
}

TEST(Turtle, PaintingStopsForGoodAtTheBudget)
{
    // "**" at 100 x 100: the first stroke's box is 1.0 .. 51.7557 by
    // 48.2443 .. 51.7557, on pixels 0..51 by 48..51 (perimeter 108.5), and
    // its thin round caps take 4 vertices each.
    EXPECT_EQ(painting_budget::cost_of(2.7557, 50, 50, 50, 3.5115, true, 100, 100),
              160u + 52 * 4 + 2 * 109 + 2 * 4 * 24);
    EXPECT_EQ(painting_budget::cost_of(2.7557, 50, 50, 50, 3.5115, false, 100, 100), 160u + 52 * 4 + 2 * 109);
    // Wholly outside: no pixel, but edges the canvas still walks.
    EXPECT_EQ(painting_budget::cost_of(-501, -501, -399, -399, 0, false, 100, 100), 160u + 2 * 408);
    EXPECT_EQ(painting_budget::cost_of(-9000, -501, -8000, -399, 0, false, 100, 100), 160u + 2 * 204);
    EXPECT_EQ(painting_budget::cost_of(NAN, 0, 1, 1, 2, false, 100, 100), 160u + 2 * 6);
    // An endless stroke covers the raster and the walk frame round it.
    EXPECT_EQ(painting_budget::cost_of(0, 0, 1, 1, INFINITY, false, 100, 100), 160u + 100 * 100 + 2 * 4 * 8292);

    // A thin, a thick, then a thin stroke: once the thick one does not fit,
    // the cheap one after it is left out too.
    const genome_record record = record_of_expanded("*((((((((((((((((*))))))))))))))))*");
    stroke_recorder whole;
    draw_picture(record, 100, 100, whole);
    ASSERT_EQ(whole.strokes.size(), 3u);
    std::vector<std::uint64_t> costs;
    for (const stroke& s : whole.strokes)
        costs.push_back(painting_budget::cost_of(s.x0, s.y0, s.x1, s.y1, s.thickness, s.round, 100, 100));
    ASSERT_GT(costs[1], costs[0] + costs[2]);
    const struct {
        std::uint64_t limit;
        std::size_t painted;
    } cases[] = {
        {costs[0] + costs[1] + costs[2], 3},
        {costs[0] + costs[1] + costs[2] - 1, 2},
        {costs[0] + costs[2], 1},
        {costs[0] - 1, 0},
    };
    for (const auto& c : cases) {
        stroke_recorder cut;
        draw_picture(record, 100, 100, cut, c.limit);
        EXPECT_EQ(cut.strokes.size(), c.painted) << c.limit;
    }
}

// The walks' byte counts, eight bytes at a time, against counting one by
// one: every byte value among its neighbours (the high bit, and the
// borrow a zero byte could pass on), at every length of a word and its tail.
TEST(ByteCount, EqualsCountingOneByOne)
{
    std::string every;
    for (int repeat = 0; repeat < 3; ++repeat)
        for (int b = 0; b < 256; ++b)
            every += static_cast<char>(repeat == 1 ? 255 - b : b);
    for (std::size_t length = 0; length <= every.size(); length += length < 40 ? 1 : 97) {
        const std::string_view text(every.data(), length);
        for (const unsigned char wanted : {0x00, 0x01, 0x24, 0x5b, 0x5d, 0x7f, 0x80, 0x81, 0xfe, 0xff})
            EXPECT_EQ(count_byte(text, wanted),
                      static_cast<std::size_t>(std::count(text.begin(), text.end(), static_cast<char>(wanted))))
                << "length " << length << ", byte " << int(wanted);
    }
    EXPECT_EQ(count_byte(std::string(1000, '$'), '$'), 1000u);
}
