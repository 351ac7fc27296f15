/*
 * Finds the starter genomes and, for a folder holding neither file, writes them there as datafile
 * beside a calm prefs.txt. One loop writes both files and stops at the first that cannot be
 * written or committed.
 */
#include "app/settings/starter_collection.h"

#include "export/files/whole_file.h"
#include "genome/genome_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

std::string starter_genome_file()
{
    // The installed copy comes first. The error_code overload does not throw: a path that cannot
    // be examined counts as absent and the next is tried.
    for (const char* candidate : {FLORAMA_STARTER_INSTALLED, FLORAMA_STARTER_SOURCE}) {
        std::error_code why;
        if (fs::is_regular_file(candidate, why))
            return candidate;
    }
    return {};
}

std::string prepare_first_start(const fs::path& folder)
{
    std::error_code why;
    // Either file alone is enough to leave the folder untouched, so a user's genomes or
    // preferences are not overwritten.
    if (fs::exists(folder / "prefs.txt", why) || fs::exists(folder / "datafile", why))
        return {};
    const std::string starter = starter_genome_file();
    if (starter.empty())
        return {};
    std::ifstream in(starter, std::ios::binary);
    std::ostringstream genomes;
    genomes << in.rdbuf();
    const std::string collection = genomes.str();
    const std::size_t count = split_genome_lines(collection).size();
    for (const auto& [name, content] :
         {std::pair{"datafile", collection}, std::pair{"prefs.txt", std::string(calm_prefs)}}) {
        whole_file file((folder / name).string());
        if (!file.write(content.data(), content.size()) || !file.commit()) {
            std::fprintf(stderr, "florama: cannot write %s in %s: %s\n", name, folder.c_str(),
                         file.why().message().c_str());
            return {};
        }
    }
    return "first start: " + std::to_string(count) + " starter genomes and a calm prefs.txt in " + folder.string();
}
