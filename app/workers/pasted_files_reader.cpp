/*
 * Reads the genomes of named files on a detached thread and posts one shared reading back. A paste
 * is first checked as a whole, then the files are read in order, each failure kept with its file.
 * The reading is shared because the thread and the posted function both outlive the call.
 */
#include "app/workers/pasted_files_reader.h"

#include "export/readers/picture_genomes.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// Regular files only: opening a FIFO or a terminal waits for its other end.
bool regular_file(const std::string& path)
{
    std::error_code why;
    // With the error_code overload, a missing or unreachable path gives false instead of throwing.
    return std::filesystem::is_regular_file(path, why);
}

void read_files(pasted_files_reading& reading)
{
    if (reading.asked == pasted_files_reading::wanted::only_pictures)
        for (const pasted_file& file : reading.files)
            if (!regular_file(file.path) || !picture_file_kind_at(file.path)) {
                // Stops before the reading loop, so even the picture files ahead of this one keep
                // empty genomes.
                reading.all_pictures = false;
                return;
            }
    for (pasted_file& file : reading.files) {
        if (!regular_file(file.path)) {
            file.why = "not a regular file";
            continue;
        }
        file.genomes = genomes_in_picture_file(file.path, &file.why);
    }
}

}  // namespace

bool read_pasted_files(std::vector<std::string> paths, pasted_files_reading::wanted asked, gui_poster& poster,
                       std::function<void(pasted_files_reading&)> done)
{
    auto reading = std::make_shared<pasted_files_reading>();
    reading->asked = asked;
    for (std::string& path : paths)
        reading->files.push_back({std::move(path), std::nullopt, {}});
    try {
        // The thread is not joined and holds the poster by reference, so the poster must outlive
        // it.
        std::thread([reading, &poster, done = std::move(done)]() mutable {
            read_files(*reading);
            poster.post([reading, done = std::move(done)] { done(*reading); });
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
