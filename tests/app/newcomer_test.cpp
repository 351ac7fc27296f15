// What this stop added to the gallery's logic: names of dropped files, the
// parents in the title, N keeping the parents beside their children, saved
// cells kept aside by a smaller gallery, and the first start's files.
#include "app/gallery/dropped_files.h"
#include "app/settings/starter_collection.h"
#include "tests/app/gallery_fixture.h"
#include "variation/rnd2.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class Newcomer : public gallery_fixture {
protected:
    // N, then its steps and pictures until the generation is done.
    void breed_a_generation()
    {
        shown->perform(command::breed_generation, cell(0));
        for (int i = 0; i < 12 && shown->cycle().state() == cycle_state::generation; ++i) {
            if (step_timer.armed())
                step_timer.fire();
            finish_pictures();
            run_posted();
        }
    }
};

}  // namespace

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

TEST_F(Newcomer, TheTitleNamesTheParentsOnceTheUserClicks)
{
    build(4, 3);
    EXPECT_EQ(shown->title().find("parent"), std::string::npos);
    shown->select_cell(cell(1));
    EXPECT_NE(shown->title().find("  -  parents 1 of 3"), std::string::npos) << shown->title();
    shown->select_cell(cell(2));
    EXPECT_NE(shown->title().find("  -  parents 2 of 3"), std::string::npos) << shown->title();

    build(4, 0);
    shown->select_cell(cell(0));
    EXPECT_NE(shown->title().find("  -  parent: the last click (pool 0)"), std::string::npos) << shown->title();
}

TEST_F(Newcomer, AGenerationLeavesTheParentsFramedSinceTheLastOneInPlace)
{
    build(6, 3);
    random_seed(5);
    step_timer.fire();  // the start's step
    finish_pictures();
    shown->perform(command::toggle_pause, cell(0));
    shown->select_cell(cell(2));
    shown->select_cell(cell(4));
    const std::string parent_two = cell(2).record->genome, parent_four = cell(4).record->genome;
    breed_a_generation();
    EXPECT_EQ(cell(2).record->genome, parent_two);
    EXPECT_EQ(cell(4).record->genome, parent_four);
    EXPECT_TRUE(cell(2).selected && cell(4).selected);
    for (int i : {0, 1, 3, 5})
        EXPECT_FALSE(cell(i).selected) << i;  // bred anew

    // The next generation breeds them too: they were framed before the last N.
    breed_a_generation();
    EXPECT_FALSE(cell(2).selected);  // installing a bred child clears the frame
    EXPECT_FALSE(cell(4).selected);
}

TEST_F(Newcomer, ASmallerGallerySetsSavedCellsAsideAndSavesThemAgain)
{
    build(2, 0, "datafile", false);
    resume_state saved;
    for (const char* genome : {"*", "**", "*[+*]", "*[-*]"})
        saved.genomes.push_back({genome, {}, 0, -1});
    for (std::int64_t i = 0; i < 4; ++i)
        saved.cells.push_back({i, i == 3, i == 2, {}});
    shown->resume(saved);
    finish_pictures();
    EXPECT_EQ(cell(1).record->genome, "**");
    EXPECT_NE(view.title.find("2 saved pictures kept aside: this gallery has 2 cells"), std::string::npos)
        << view.title;
    const gallery_snapshot again = shown->snapshot();
    ASSERT_EQ(again.cells.size(), 4u);
    EXPECT_EQ(again.cells[2].genome->text, "*[+*]");
    EXPECT_TRUE(again.cells[2].locked);
    EXPECT_EQ(again.cells[3].genome->text, "*[-*]");
    EXPECT_TRUE(again.cells[3].selected);
}

TEST_F(Newcomer, AResumedGalleryNamesItsParentsAtOnce)
{
    build(2, 3, "datafile", false);
    resume_state saved;
    for (const char* genome : {"*", "**"})
        saved.genomes.push_back({genome, {}, 0, -1});
    saved.pool = {0, 1};
    shown->resume(saved);
    EXPECT_NE(view.title.find("  -  parents 2 of 3"), std::string::npos) << view.title;
}

TEST(StarterCollection, TheFirstStartWritesBothFilesOnlyIntoAnEmptyFolder)
{
    ASSERT_FALSE(starter_genome_file().empty());
    const std::filesystem::path folder = testing::TempDir() + "florama-first-start";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    EXPECT_NE(prepare_first_start(folder).find("starter genomes"), std::string::npos);
    std::ifstream prefs(folder / "prefs.txt");
    std::string text((std::istreambuf_iterator<char>(prefs)), {});
    EXPECT_EQ(text, calm_prefs);
    EXPECT_GE(read_genome_file((folder / "datafile").string()).size(), 24u);
    // A folder with either file is the user's: nothing is written again.
    std::filesystem::remove(folder / "datafile");
    EXPECT_EQ(prepare_first_start(folder), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "datafile"));
    std::filesystem::remove_all(folder);
}
