// Text dropped or pasted on a cell: the lists of paths and URIs that name
// files, and everything else, which is a genome.
#include "app/gallery/dropped_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DroppedFiles, ListsOfPathsAndUrisNameFilesAnythingElseIsAGenome)
{
    using paths = std::vector<std::string>;
    const struct {
        const char* text;
        paths named;
    } cases[] = {
        {"file:///home/me/a%20flower.png\r\nfile://localhost/tmp/b.svg\r\n", {"/home/me/a flower.png", "/tmp/b.svg"}},
        {"/tmp/sheet.pdf\n", {"/tmp/sheet.pdf"}},
        {"flower.PNG", {"flower.PNG"}},
        {"grow.webm\nframes/grow-0001.png", {"grow.webm", "frames/grow-0001.png"}},
        {"flower.ppm", {}},                       // a PPM carries no genome
        {"*[+*]", {}},                            // a genome
        {"@OA4AMFAN", {}},                        // an encoded genome
        {"/tmp/a.png\n*[+*]\n", {}},              // not every line names a file
        {"file://server/share/a.png", {}},        // not a local file
        {"file:///tmp/a%2", {}},                  // a broken escape
        {"file:///tmp/a%00.png", {}},             // a NUL in the name
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file_paths_in(c.text), c.named) << c.text;
}
