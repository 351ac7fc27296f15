/*
 * Loads the saved gallery or, failing that, the genome file on a detached thread, and fills one
 * shared startup_reading. A failed resume is recorded rather than fatal: its reason stays in
 * resume_failure while the genome file is read instead. The reading is posted whatever the
 * outcome, so done must look at its fields.
 */
#include "app/workers/startup_reader.h"

#include "export/readers/picture_genomes.h"
#include "journal/journal.h"

#include <memory>
#include <system_error>
#include <thread>

namespace {

void read_resume_state(startup_reading& reading)
{
    if (reading.journal_path.empty()) {
        reading.resume_failure = "--resume needs the journal";
        return;
    }
    try {
        // resumed stays empty when the journal opens but has no state, which the last check
        // reports.
        journal::read(reading.journal_path, [&](sqlite3* db) { reading.resumed = latest_resume_state(db); });
    } catch (const journal_damaged& error) {
        // Only damage raises this flag; other journal errors leave just the message.
        reading.resume_found_damage = true;
        reading.resume_failure = "cannot resume from the journal " + reading.journal_path + ": " + error.what();
        return;
    } catch (const journal_error& error) {
        reading.resume_failure = "cannot resume from the journal " + reading.journal_path + ": " + error.what();
        return;
    }
    if (!reading.resumed)
        reading.resume_failure = "the journal " + reading.journal_path + " holds no saved gallery";
}

}  // namespace

bool read_for_startup(startup_reading asked, gui_poster& poster, std::function<void(startup_reading&)> done)
{
    auto reading = std::make_shared<startup_reading>(std::move(asked));
    try {
        std::thread([reading, &poster, done = std::move(done)]() mutable {
            if (reading->resume)
                read_resume_state(*reading);
            // Also runs when no resume was asked for, as resumed is then empty.
            if (!reading->resumed)
                reading->lines = read_genomes_from_any_file(reading->genome_file, &reading->why);
            poster.post([reading, done = std::move(done)] { done(*reading); });
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread nothing is posted, so done is not called.
        return false;
    }
    return true;
}
