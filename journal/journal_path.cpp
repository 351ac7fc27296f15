/*
 * Builds the journal's path from environment variables alone, without checking or creating its
 * directory; an empty HOME counts as unset.
 */
#include "journal/journal_path.h"

#include <cstdlib>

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
