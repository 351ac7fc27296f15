/*
 * Reads the start-up state on a detached thread and hands it back through the toolkit's awake
 * queue. One delivery carries the request, the results and the callback: it belongs to the worker
 * until it is queued, then to deliver, which frees it. A failed resume is not fatal: its reason is
 * kept and the genome file is read instead.
 */
#include "app/startup_reader.h"

#include "journal/journal.h"

#include <FL/Fl.H>

#include <chrono>
#include <memory>
#include <thread>

namespace {

struct delivery {
    startup_reading read;
    void (*done)(startup_reading&);
};

void deliver(void* data)
{
    const std::unique_ptr<delivery> delivered(static_cast<delivery*>(data));
    delivered->done(delivered->read);
}

void read_resume_state(startup_reading& reading)
{
    if (reading.journal_path.empty()) {
        reading.resume_failure = "--resume needs the journal";
        return;
    }
    try {
        journal::read(reading.journal_path, [&](sqlite3* db) { reading.resumed = latest_resume_state(db); });
    } catch (const journal_error& error) {
        reading.resume_failure = "cannot resume from the journal " + reading.journal_path + ": " + error.what();
        return;
    }
    if (!reading.resumed)
        reading.resume_failure = "the journal " + reading.journal_path + " holds no saved gallery";
}

}  // namespace

void read_for_startup(startup_reading asked, void (*done)(startup_reading& read))
{
    auto job = std::make_unique<delivery>(delivery{std::move(asked), done});
    std::thread([job = std::move(job)]() mutable {
        startup_reading& reading = job->read;
        if (reading.resume)
            read_resume_state(reading);
        if (!reading.resumed)
            reading.lines = read_genome_file(reading.genome_file, &reading.why);
        // Ownership is given up before the call is queued: once Fl::awake accepts it, deliver may
        // already have freed the delivery, so this thread must not touch it again.
        delivery* delivered = job.release();
        // The toolkit's queue of awake calls is bounded: wait for room.
        while (Fl::awake(deliver, delivered) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }).detach();
}
