// The answer to the E dialog: a file name with one of three extensions,
// optionally followed by a size.
#include "app/zoom_export.h"

#include <gtest/gtest.h>

TEST(ZoomExport, AnswersGiveNameFormatAndSize)
{
    const struct {
        const char* answer;
        const char* name;
        picture_format format;
        std::optional<int> side;
    } accepted[] = {
        {"flower.png", "flower.png", picture_format::png, std::nullopt},
        {"  flower.svg  ", "flower.svg", picture_format::svg, std::nullopt},
        {"Flower.PDF", "Flower.PDF", picture_format::pdf, std::nullopt},
        {"flower.png 8000", "flower.png", picture_format::png, 8000},
        {"my flower.pdf\t300 ", "my flower.pdf", picture_format::pdf, 300},
        {"dir.png/flower.png 1", "dir.png/flower.png", picture_format::png, 1},
        {"flower.png 32768", "flower.png", picture_format::png, 32768},
        {".png", ".png", picture_format::png, std::nullopt},
    };
    for (const auto& c : accepted) {
        const std::optional<export_request> request = parse_export_answer(c.answer);
        ASSERT_TRUE(request) << c.answer;
        EXPECT_EQ(request->name, c.name);
        EXPECT_EQ(request->format, c.format) << c.answer;
        EXPECT_EQ(request->side, c.side) << c.answer;
    }
}

TEST(ZoomExport, AnswersRefused)
{
    for (const char* answer : {"", "   ", "flower", "flower.ppm", "flower.gif", "flower.png.txt", "8000",
                               "flower.png 0", "flower.png 32769", "flower.png 99999999999", "flower.png -5",
                               "flower.png 12x", "png 400"})
        EXPECT_FALSE(parse_export_answer(answer)) << answer;
}
