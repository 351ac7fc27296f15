// The answer to the E dialog: a file name with one of three extensions,
// optionally followed by a size; and the name the I dialog's answer gives.
#include "app/gallery/picture_export.h"
#include "tests/app/gallery_fixture.h"
#include "tests/scratch_path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

// The size, when given, is the last word of the answer, so a name may hold spaces: "my
// flower.pdf\t300 " gives the name "my flower.pdf" and side 300. Extensions match in either case,
// but the name keeps the case it was typed in.
TEST(ZoomExport, AnswersGiveNameFormatAndSize)
{
    // An empty side means the answer named no size, which is different from any number.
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
        // Asserted, not expected, because the checks below dereference the optional.
        const std::optional<export_request> request = parse_export_answer(c.answer);
        ASSERT_TRUE(request) << c.answer;
        EXPECT_EQ(request->name, c.name);
        EXPECT_EQ(request->format, c.format) << c.answer;
        EXPECT_EQ(request->side, c.side) << c.answer;
    }
}

TEST(ZoomExport, AnswersRefused)
{
    // A still picture's side runs from 1 to 32768, so 0 and 32769 fall just outside, and
    // 99999999999 does not even fit a 32-bit int. Animations have a lower limit: "grow.mp4 301" is
    // refused here, while 300 is accepted in the next test. The %04f makes a png name a frame
    // sequence, so its 5000 is refused although a single png may be 8000 wide.
    for (const char* answer : {"", "   ", "flower", "flower.ppm", "flower.bmp", "flower.gif 5000", "flower.png.txt",
                               "8000", "flower.png 0", "flower.png 32769", "flower.png 99999999999", "flower.png -5",
                               "flower.png 12x", "png 400", "grow.mp4 301", "grow-%04f.png 5000"})
        EXPECT_FALSE(parse_export_answer(answer)) << answer;
}

TEST(ZoomExport, AnimationNamesAskForTheGrowth)
{
    const std::optional<export_request> webp = parse_export_answer(" grow.WEBP 300 ");
    ASSERT_TRUE(webp);
    EXPECT_EQ(webp->animation, animation_format::webp);
    // The name loses the blanks around it but keeps its capitals; comparing pairs checks name and
    // side in one step.
    EXPECT_EQ((std::pair{webp->name, webp->side}), (std::pair{std::string("grow.WEBP"), std::optional<int>(300)}));
    const std::optional<export_request> gif = parse_export_answer("grow.gif");
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->animation, animation_format::gif);
    EXPECT_FALSE(gif->side);
    // A plain png leaves the animation empty; only the frame pattern in the last case below turns
    // a png into an animation.
    EXPECT_FALSE(parse_export_answer("flower.png")->animation);
    // Videos and frame sequences take the names florama-tool animate takes.
    for (const auto& [answer, format] : {std::pair{"grow.webm", animation_format::webm},
                                         std::pair{"grow.MP4 300", animation_format::mp4},
                                         std::pair{"frames/grow-%04f.png", animation_format::png}})
        EXPECT_EQ(parse_export_answer(answer)->animation, format) << answer;
}

TEST(ZoomExport, PpmNamesTakeTheExtensionWithin255Bytes)
{
    using namespace std::string_literals;
    // The limit counts the whole result. 253 bytes leave room for two of the four in ".ppm",
    // giving 253 + 2 = 255; 258 bytes are cut to 255 and get none. The s suffix on the NUL case
    // keeps all five characters in the string, where a plain literal would already end after "ab".
    const std::string x255(255, 'x'), x253(253, 'x');
    const struct {
        std::string answer, name;
    } cases[] = {
        {"flower", "flower.ppm"},
        {"flower.png", "flower.ppm"},
        {"a.b.c", "a.b.ppm"},
        {"dir.v2/flower", "dir.v2/flower.ppm"},  // a dot before the last slash is no extension
        {"", ".ppm"},
        {"ab\0cd"s, "ab.ppm"},                   // the name ends at a NUL
        {x255 + "yyy", x255},                    // no room left for the extension
        {x253, x253 + ".p"},                     // as much of it as fits
    };
    for (const auto& c : cases)
        EXPECT_EQ(ppm_file_name(c.answer), c.name) << c.answer.size();
}

class ZoomExportRunning : public gallery_fixture {};

TEST_F(ZoomExportRunning, EDuringAnExportSaysSoBeforeAnyDialog)
{
    build(1, 0);
    // The zoom must be open with its picture finished before E is pressed, as the export is asked
    // for from the zoom window.
    shown->perform(command::open_zoom, cell(0));
    finish_pictures();
    const std::string name = scratch_path("florama-running-export.png");
    // Two answers are queued, though only the first may be used: a second prompt would take
    // "never-asked.png" and show up in the prompt count.
    view.answers = {name + " 64", "never-asked.png"};
    ASSERT_TRUE(press('e', zoom));
    // No posted work is run between the two presses, so the first export's end has not been
    // delivered when the second press arrives. The key still counts as handled; the refusal shows
    // as an alert.
    ASSERT_TRUE(press('e', zoom));
    EXPECT_EQ(view.prompts.size(), 1u);
    EXPECT_EQ(view.alerts, std::vector<std::string>{export_still_running});
    // The writer's thread posts its end; the poster must outlive it.
    for (int i = 0; i < 2000 && view.title.find("exported") == std::string::npos; ++i) {
        // The end of the export reaches the title only when this thread runs what the writer
        // posted, so sleeping alone would never finish the loop. With 2000 rounds of 5 ms the wait
        // gives up after about ten seconds, and the expectation below then fails with the title it
        // found.
        run_posted();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(view.title.find("exported"), std::string::npos) << view.title;
    std::remove(name.c_str());
}
