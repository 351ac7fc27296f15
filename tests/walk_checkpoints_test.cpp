// The drawing walk in parts: walked from the measuring walk's checkpoints,
// the parts joined in order give exactly the whole walk's strokes, whatever
// the branches do across the checkpoints.
#include "lsystem/turtle.h"
#include "tests/whole_turtle_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One stroke as the walk hands it over: the turtle's state at its start and the point it runs to.
// Comparison is exact on every figure, so a difference in the last bit of a coordinate fails the
// test.
struct walked_stroke {
    turtle_state s;
    extended next_x, next_y;
    bool operator==(const walked_stroke& o) const
    {
        const auto same = [](const turtle_state& a, const turtle_state& b) {
            return a.x == b.x && a.y == b.y && a.heading == b.heading && a.turn == b.turn &&
                   a.turn_divisor == b.turn_divisor && a.line_width == b.line_width && a.step == b.step &&
                   a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha && a.caps == b.caps;
        };
        return same(s, o.s) && next_x == o.next_x && next_y == o.next_y;
    }
};

genome_record measured(const std::string& expanded)
{
    // The record starts from an empty genome and gets its expanded text by hand, so the measuring
    // walk, which leaves the checkpoints, runs over exactly the given symbols.
    genome_record record("");
    record.expanded = expanded;
    measure_picture(record);
    return record;
}

std::vector<walked_stroke> whole_walk(const genome_record& record)
{
    std::vector<walked_stroke> strokes;
    // The reference computes its directions with direction_of, while walk_in_parts takes them from
    // the record. Equal strokes therefore vouch for the kept directions as well as for the
    // checkpoints.
    walk_turtle(record.expanded, [&](const turtle_state& s, extended x, extended y) { strokes.push_back({s, x, y}); },
                direction_of);
    return strokes;
}

std::vector<walked_stroke> walk_in_parts(const genome_record& record)
{
    std::vector<walked_stroke> strokes;
    // Parts are walked in ascending order into one vector, so a stroke lost, doubled or moved at a
    // checkpoint shifts the rest. A record without parts gives an empty vector.
    for (std::size_t k = 0; k < record.checkpoints.parts(); ++k)
        record.checkpoints.walk_part(record.expanded, k,
                                     [&](const turtle_state& s, extended x, extended y) { strokes.push_back({s, x, y}); },
                                     recalled_directions(record));
    return strokes;
}

std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Bytes of every turtle symbol, brackets often, from a fixed seed.
std::string scrambled_walk(std::size_t length)
{
    // Repeats set the odds: "*" fills 3 of the 30 places, so 200000 symbols hold about 20000
    // strokes.
    const std::string symbols = "***%+-$!<>(){}RrGgBbAaOID[[]]x";
    std::string text;
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < length; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the text is the same on every platform. The
        // high bits pick the symbol because the low ones of such a generator repeat after short
        // periods.
        state = state * 1664525u + 1013904223u;
        text += symbols[(state >> 16) % symbols.size()];
    }
    return text;
}

TEST(WalkCheckpoints, PartsJoinedAreTheWholeWalk)
{
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a curling walk", "*" + repeated("*+$R$-$G$>$<$B$a$", 6000)},
        {"branches closed parts later", repeated("[*+$R", 3000) + repeated("*-$]G", 3000)},
        {"branches never closed", repeated("[*+$", 1500) + repeated("]*", 700) + repeated("[", 300) + repeated("*$", 2000)},
        {"more closes than opens", repeated("*+$]", 2000) + repeated("[*-$", 500) + repeated("]]*", 900)},
        {"every symbol", scrambled_walk(200000)},
    };
    for (const auto& c : cases) {
        const genome_record record = measured(c.text);
        // Without several parts and many strokes the comparison below would prove little.
        EXPECT_GE(record.checkpoints.parts(), 4u) << c.what;
        const std::vector<walked_stroke> whole = whole_walk(record);
        ASSERT_GT(whole.size(), 2000u) << c.what;
        EXPECT_TRUE(walk_in_parts(record) == whole) << c.what;
    }
}

// A part that closes more branches than the limit keeps no checkpoint at
// all; a text without strokes has none either.
TEST(WalkCheckpoints, NoneKeptWhenTheyWouldCostTooMuch)
{
    const int deep = static_cast<int>(walk_checkpoints::kept_pops_limit) + 1000;
    EXPECT_EQ(measured(repeated("[", deep) + repeated("*]", deep)).checkpoints.parts(), 0u);
    EXPECT_EQ(measured(std::string(100000, '1')).checkpoints.parts(), 0u);
    // Here the constructor alone yields checkpoints. Releasing the expanded text must drop them
    // too, since walk_part needs that text.
    genome_record record("*|" + std::string(100, '*') + "+$R*");
    EXPECT_GE(record.checkpoints.parts(), 2u);
    record.release_expansion();
    EXPECT_EQ(record.checkpoints.parts(), 0u);
}

}  // namespace
