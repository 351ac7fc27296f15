// The line a genome is copied and saved as: it must read back as the same
// genome whenever it can be one line, and say what it loses when it cannot.
#include "genome/codec.h"
#include "genome/genome_line.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(GenomeLine, ReadsBackAsTheGenomeWhenItCan)
{
    const struct {
        std::string genome, text;
    } cases[] = {
        {"r*|*[+*]", "@OA4AMFAN"},  // symbols only: encoded
        {"", "@"},                  // never an empty line
        {"F|F*+F", "F|F*+F"},       // "F" is no symbol: the raw text
        {"*@*", "*@*"},             // an "@" inside is harmless
        {"\t* \xff", "\t* \xff"},
    };
    for (const auto& c : cases) {
        const genome_line line = line_for_genome(c.genome);
        EXPECT_EQ(line.text, c.text) << c.genome;
        EXPECT_EQ(line.loss, "") << c.genome;
        EXPECT_EQ(decode_genome(line.text), c.genome);
    }
}

TEST(GenomeLine, WhatCannotBeOneLineIsEncodedAndTold)
{
    const struct {
        std::string genome, text, told;
    } cases[] = {
        {"F\n*x", "@A", "encoded, since it holds a line feed; these bytes were left out: F \\x0a x"},
        {"*\r", "@A", "carriage return"},
        {"*\0*"s, "@AA", "NUL byte"},
        {"@Q\n\r\0!"s, "@Q!", "as it is, since it begins with \"@\""},
    };
    for (const auto& c : cases) {
        const genome_line line = line_for_genome(c.genome);
        EXPECT_EQ(line.text, c.text) << c.told;
        EXPECT_NE(line.loss.find(c.told), std::string::npos) << line.loss;
    }
    // Many different bytes: the first sixteen are named.
    std::string junk = "*";
    for (char c = 'a'; c <= 'z'; ++c)
        junk += std::string(1, c) + "\n";
    EXPECT_NE(line_for_genome(junk).loss.find("\\x0a c d e f h i j k l m n o p q s ..."), std::string::npos)
        << line_for_genome(junk).loss;
}
