#include "lsystem/genome_record.h"

#include <gtest/gtest.h>

#include <string>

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
    };
    const expansion_case cases[] = {
        {"a*|**", "****", 4},
        {"*[+$*]|*", "[+$*][+$*][+$*]", 15},
        {"*2|2*|2+", "*+22*+2", 7},
        {"*|***", std::string(4096, '*'), 4096},
        {"1|1111", std::string(98415, '1'), 98415},
        {"*|+*$", "", 0},
        {"", "", 0},
        {"*", "", 0},
        {"|", "", 0},
    };
    for (const auto& c : cases) {
        const genome_record record(c.genome);
        EXPECT_EQ(record.genome, c.genome);
        EXPECT_EQ(record.expanded.size(), c.length) << c.genome;
        EXPECT_TRUE(record.expanded == c.expanded) << c.genome;
    }
}

TEST(Expand, SameGenomeSameResult)
{
    const std::string genome = "*[+$*]|*{*}|[R*]";
    const genome_record a(genome), b(genome);
    EXPECT_EQ(a.expanded, b.expanded);
    EXPECT_EQ(a.min_x, b.min_x);
    EXPECT_EQ(a.max_y, b.max_y);
}

TEST(Expand, LongReplacementsStayExactBelowTheCap)
{
    // A 999-byte genome whose rule turns each of its 998 "1" into 996: the
    // first generation, 998 * 996 bytes, is built in full.
    const std::string genome = "1|1" + std::string(996, '1');
    const genome_record record(genome);
    EXPECT_EQ(record.expanded.size(), std::size_t{998} * 996);
}

TEST(Expand, HugeGenerationIsCutAtTheCap)
{
    // 4 MiB genome whose rule for "*" is 2 MiB long: the first generation
    // would be terabytes. It is cut to the cap, and its strokes are counted.
    std::string genome = "*|" + std::string(2u << 20, '*') + "|" + std::string(2u << 20, '*');
    const genome_record record(genome);
    EXPECT_EQ(record.expanded.size(), expansion_cap);
    EXPECT_LT(record.min_x, record.max_x);
}

TEST(Expand, SmallerCapCutsTheSameWay)
{
    // The rule "*" -> "**" doubles the genome's three strokes every
    // generation: the seventh (384) is cut to 300 and ends the expansion,
    // where the uncut one goes on to 3072.
    genome_record cut("***", unexpanded);
    ASSERT_TRUE(cut.expand(nullptr, 300));
    EXPECT_EQ(cut.expanded, std::string(300, '*'));
    const genome_record whole("***");
    EXPECT_EQ(whole.expanded, std::string(3072, '*'));
    EXPECT_LT(cut.max_x, whole.max_x);
}
