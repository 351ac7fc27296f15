// scratch_path.h - a file name in a scratch folder of the test running now.
//
// CTest runs every test of a suite as a process of its own, several at once,
// so two tests of one fixture must never share a file: each test gets a
// folder of its own in the tests' temporary folder, named for the suite and
// the test, and the name keeps its own last part.
//     const std::string path = scratch_path("datafile");  // .../Suite.Test/datafile
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

inline std::string scratch_path(const std::string& name)
{
    std::filesystem::path folder = testing::TempDir();
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info())
        folder /= std::string(test->test_suite_name()) + "." + test->name();
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}
