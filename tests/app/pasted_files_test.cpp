// Pasting and dropping picture files: read off the GUI thread, their
// genomes fill the cells row by row from the cell pasted on, passing locked
// cells and cells pasted on again meanwhile by.
#include "export/writers/sheet.h"
#include "tests/app/gallery_fixture.h"
#include "tests/scratch_path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include <sys/stat.h>

namespace {

class PastedFiles : public gallery_fixture {
protected:
    void SetUp() override { build(6, 0); }
    void TearDown() override
    {
        gallery_fixture::TearDown();
        for (const std::string& made : made_)
            std::remove(made.c_str());
    }
    // A contact sheet carrying `genomes`, one a line.
    std::string sheet(const std::string& name, const std::string& genomes)
    {
        const std::string path = scratch_path(name);
        EXPECT_TRUE(write_sheet_file(split_genome_lines(genomes), *plan_sheet_layout(path, 4, std::nullopt), path, 1));
        made_.push_back(path);
        return path;
    }
    // Runs what the threads post until the title tells `said`; the poster
    // must outlive the readers.
    void wait_for_title(const std::string& said)
    {
        for (int i = 0; i < 4000 && view.title.find(said) == std::string::npos; ++i) {
            run_posted();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        finish_pictures();
        ASSERT_NE(view.title.find(said), std::string::npos) << view.title;
    }
    std::vector<std::string> genomes()
    {
        std::vector<std::string> shown;
        for (int i = 0; i < 6; ++i)
            shown.push_back(cell(i).record->genome);
        return shown;
    }
    std::vector<std::string> made_;
};

}  // namespace

TEST_F(PastedFiles, ASheetFillsTheUnlockedCellsInItsOrderFromTheCellDroppedOn)
{
    const std::string path = sheet("florama-five.png", "a*\nb*\nc*\nd*\ne*\n");
    shown->perform(command::toggle_lock, cell(2));
    shown->perform(command::toggle_lock, cell(4));
    shown->drop(cell(1), "file://" + path + "\r\n");
    wait_for_title("pasted 4 of 5 genomes: no more cells to fill");
    EXPECT_EQ(genomes(), (std::vector<std::string>{"d*", "a*", genome_of(2), "b*", genome_of(4), "c*"}));
}

TEST_F(PastedFiles, OneGenomeGoesIntoTheLockedCellPastedOn)
{
    const std::string path = sheet("florama-one.png", "a*\n");
    shown->perform(command::toggle_lock, cell(3));
    shown->paste(cell(3), path);
    wait_for_title("pasted florama-one.png");
    EXPECT_EQ(cell(3).record->genome, "a*");
}

TEST_F(PastedFiles, ACellPastedOnWhileTheFilesAreReadKeepsTheLaterPaste)
{
    const std::string path = sheet("florama-three.png", "a*\nb*\nc*\n");
    shown->drop(cell(0), path);
    shown->paste(cell(1), "later*");  // before the reading comes back
    wait_for_title("pasted 3 genomes");
    EXPECT_EQ(genomes(), (std::vector<std::string>{"a*", "later*", "b*", "c*", genome_of(4), genome_of(5)}));
}

TEST_F(PastedFiles, NothingButRegularFilesIsOpened)
{
    const std::string fifo = scratch_path("florama-fifo.png");
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    made_.push_back(fifo);
    // A FIFO without a writer would block its reader forever.
    shown->drop(cell(0), fifo);
    wait_for_title("florama-fifo.png: not a regular file");
    EXPECT_EQ(cell(0).record->genome, genome_of(0));
    // Pasted, a path that names no picture file is a genome's text.
    shown->paste(cell(1), fifo);
    wait_for_title("  -  pasted");
    EXPECT_EQ(cell(1).record->genome, fifo);
}
