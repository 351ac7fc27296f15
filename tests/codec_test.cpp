/*
 * Holds encode_genome and decode_genome to fixed tables, then runs each through the other over
 * both alphabets.
 */
#include "genome/alphabet.h"
#include "genome/codec.h"

#include <gtest/gtest.h>

#include <string>

struct codec_case {
    std::string input;
    std::string expected;
};

TEST(Codec, EncodeTable)
{
    // The explicit length 3 keeps the NUL inside the string; it is dropped, so the two "*" around
    // it become "AA".
    const codec_case cases[] = {
        {"", "@"},
        {"r*|*[+*]", "@OA4AMFAN"},
        {"x*y", "@A"},
        {"@anything goes\r", "@anything goes\r"},
        {"A", "@6"},
        {std::string("*\0*", 3), "@AA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encode_genome(c.input), c.expected) << c.input;
}

TEST(Codec, DecodeTable)
{
    // Text without a leading "@" comes back as it is; after one, characters that stand for no
    // symbol are skipped, so "@A@B" reads as "A", "B".
    const codec_case cases[] = {
        {"@", ""},
        {"", ""},
        {"@OA4AMFAN", "r*|*[+*]"},
        {"@oa", ""},
        {"@A B\r", "*%"},
        {"hello", "hello"},
        {"@A@B", "*%"},
        {std::string("@A\0B", 4), "*%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode_genome(c.input), c.expected) << c.input;
}

TEST(Codec, EverySymbolRoundTripsAndEveryTextCharacterToo)
{
    const std::string symbols(symbol_alphabet);
    EXPECT_EQ(decode_genome(encode_genome(symbols)), symbols);
    EXPECT_EQ(encode_genome(symbols).size(), symbols.size() + 1);
    const std::string encoded = "@" + std::string(text_alphabet);
    EXPECT_EQ(encode_genome(decode_genome(encoded)), encoded);
}
