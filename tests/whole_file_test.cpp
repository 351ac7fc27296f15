#include "export/files/whole_file.h"
#include "tests/scratch_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string content_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class WholeFile : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(directory);
        // The unnamed stream closes at the end of the statement, so "old" is in the file before
        // the test body starts.
        std::ofstream(target, std::ios::binary) << "old";
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // Only the target, holding `content`, is left in the directory.
    void expect_only_target(const std::string& content)
    {
        EXPECT_EQ(content_of(target), content);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1);
    }

    const std::string directory = scratch_path("whole_file_test");
    const std::string target = directory + "/picture.png";
};

}  // namespace

TEST_F(WholeFile, ReplacesTheTargetOnlyWhenCommitted)
{
    {
        whole_file file(target);
        ASSERT_TRUE(file.write("new ", 4) && file.write("bytes", 5));
        // Nothing but the target has a name: a process killed now leaves no
        // temporary behind.
        expect_only_target("old");
        ASSERT_TRUE(file.commit());
        EXPECT_FALSE(file.why());
    }
    expect_only_target("new bytes");
    {
        whole_file dropped(target);
        ASSERT_TRUE(dropped.write("half", 4));
    }
    expect_only_target("new bytes");
}

TEST_F(WholeFile, ReservedRoomKeepsTheLengthWritten)
{
    whole_file file(target);
    file.reserve(1 << 20);
    ASSERT_TRUE(file.write("short", 5) && file.commit());
    expect_only_target("short");
}

TEST_F(WholeFile, FailureLeavesNothingAndTellsWhy)
{
    whole_file failed(target);
    ASSERT_TRUE(failed.write("half", 4));
    // A reported failure is final: later writes and the commit are refused, and why() keeps the
    // first reason.
    failed.fail(ENOSPC);
    EXPECT_FALSE(failed.write("more", 4));
    EXPECT_FALSE(failed.commit());
    EXPECT_EQ(failed.why(), std::errc::no_space_on_device);
    expect_only_target("old");

    whole_file nowhere(directory + "/missing/picture.png");
    EXPECT_EQ(nowhere.stream(), nullptr);
    EXPECT_FALSE(nowhere.write("x", 1));
    EXPECT_FALSE(nowhere.commit());
    EXPECT_EQ(nowhere.why(), std::errc::no_such_file_or_directory);

    // A directory in the target's place lets the write succeed and fails only the commit, which
    // must still remove its temporary file.
    std::filesystem::create_directory(directory + "/taken.png");
    whole_file over_a_directory(directory + "/taken.png");
    ASSERT_TRUE(over_a_directory.write("x", 1));
    EXPECT_FALSE(over_a_directory.commit());
    EXPECT_EQ(over_a_directory.why(), std::errc::is_a_directory);
    EXPECT_FALSE(std::filesystem::exists(temporary_path_of(directory + "/taken.png")));
}
