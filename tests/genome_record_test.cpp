#include "lsystem/genome_record.h"

#include <gtest/gtest.h>

#include <string>

namespace {
int generations_passed = 0;
void count_generation() { ++generations_passed; }
}  // namespace

TEST(Split, DropsEmptyPieces)
{
    const auto pieces = split("||ab|c|||d|", "|");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], "ab");
    EXPECT_EQ(pieces[1], "c");
    EXPECT_EQ(pieces[2], "d");
    EXPECT_TRUE(split("|||", "|").empty());
    EXPECT_TRUE(split("", "|").empty());
}

TEST(Expand, GenerationsAndLimits)
{
    struct expansion_case {
        std::string genome;
        std::string expanded;  // or, when empty and length is set, just the length
        std::size_t length;
        int hook_calls;
    };
    const expansion_case cases[] = {
        {"a*|**", "****", 4, 12},
        {"*[+$*]|*", "[+$*][+$*][+$*]", 15, 12},
        {"*2|2*|2+", "*+22*+2", 7, 12},
        {"*|***", std::string(4096, '*'), 4096, 9},
        {"1|1111", std::string(98415, '1'), 98415, 8},
        {"*|+*$", "", 0, 1},
        {"", "", 0, 0},
        {"*", "", 0, 0},
        {"|", "", 0, 0},
    };
    set_generation_hook(count_generation);
    for (const auto& c : cases) {
        generations_passed = 0;
        const genome_record record(nullptr, c.genome);
        EXPECT_EQ(record.genome, c.genome);
        EXPECT_EQ(record.expanded.size(), c.length) << c.genome;
        EXPECT_TRUE(record.expanded == c.expanded) << c.genome;
        EXPECT_EQ(generations_passed, c.hook_calls) << c.genome;
    }
    set_generation_hook(nullptr);
}

TEST(Expand, SameGenomeSameResult)
{
    const std::string genome = "*[+$*]|*{*}|[R*]";
    const genome_record a(nullptr, genome), b(nullptr, genome);
    EXPECT_EQ(a.expanded, b.expanded);
    EXPECT_EQ(a.min_x, b.min_x);
    EXPECT_EQ(a.max_y, b.max_y);
}

TEST(Expand, LongReplacementsStayExactBelowTheCap)
{
    // A 999-byte genome whose rule turns each of its 998 "1" into 996: the
    // first generation, 998 * 996 bytes, is built in full.
    const std::string genome = "1|1" + std::string(996, '1');
    const genome_record record(nullptr, genome);
    EXPECT_EQ(record.expanded.size(), std::size_t{998} * 996);
}

TEST(Expand, HugeGenerationIsCutAtTheCap)
{
    // 4 MiB genome whose rule for "*" is 2 MiB long: the first generation
    // would be terabytes. It is cut to the cap, and its strokes are counted.
    std::string genome = "*|" + std::string(2u << 20, '*') + "|" + std::string(2u << 20, '*');
    const genome_record record(nullptr, genome);
    EXPECT_EQ(record.expanded.size(), expansion_cap);
    EXPECT_LT(record.min_x, record.max_x);
}
