/*
 * Builds a per-user journal path from the environment and makes its parent folders, reporting no
 * failure to create them.
 */
#include "journal/journal_path.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string default_journal_path()
{
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && data_home[0] == '/')
        return std::string(data_home) + "/florama/journal.sqlite";
    const char* home = std::getenv("HOME");
    if (home && home[0])
        return std::string(home) + "/.local/share/florama/journal.sqlite";
    return {};
}

void make_journal_folder(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;  // opening the journal tells what went wrong
    // A bare name such as "journal.sqlite" has an empty parent path, so there is no folder to
    // make.
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
}
