/*
 * Reads a lineage on a detached thread and hands the result, or the reason it failed, to `done`
 * through the poster. The thread keeps only a reference to the poster, which must therefore
 * outlive it.
 */
#include "app/workers/ancestry_reader.h"

#include "journal/journal.h"

#include <memory>
#include <system_error>
#include <thread>

bool read_ancestry(std::string path, std::int64_t id, std::int64_t depth, bool of_second_parent, gui_poster& poster,
                   std::function<void(ancestry_reading&)> done)
{
    auto reading = std::make_shared<ancestry_reading>();
    try {
        std::thread([reading, path = std::move(path), id, depth, of_second_parent, &poster,
                     done = std::move(done)]() mutable {
            try {
                journal::read(path, [&](sqlite3* db) {
                    if (of_second_parent) {
                        // Depth 0 reads the genome alone, which is enough to learn its second
                        // parent. The return below leaves only this lambda: `done` is still
                        // posted, with an empty line.
                        const std::vector<ancestor> child = lineage(db, id, 0);
                        id = child.empty() ? 0 : child.front().source.second_parent;
                        if (id == 0)
                            return;
                    }
                    reading->line = lineage(db, id, depth);
                    const lineage_extent extent = measure_lineage(db, id);
                    reading->whole_line = extent.length;
                    reading->broken = extent.broken_at != 0 ? broken_lineage_text(extent) : std::string();
                });
            } catch (const journal_error& error) {
                // Caught here because an exception that leaves a thread's function ends the
                // program.
                reading->failure = error.what();
            }
            poster.post([reading, done = std::move(done)] { done(*reading); });
        }).detach();
    } catch (const std::system_error&) {
        // `done` is not called in this case; the caller has only the return value to go by.
        return false;
    }
    return true;
}
