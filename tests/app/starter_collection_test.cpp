// The first start in the pictures folder: the starter genomes and calm
// preferences, written only into an empty folder.
#include "app/settings/starter_collection.h"
#include "genome/genome_file.h"
#include "tests/scratch_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

TEST(StarterCollection, TheFirstStartWritesBothFilesOnlyIntoAnEmptyFolder)
{
    ASSERT_FALSE(starter_genome_file().empty());
    const std::filesystem::path folder = scratch_path("florama-first-start");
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
