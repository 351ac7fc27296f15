// band_crew.h - the helper threads that paint a picture's bands.
//
// Painting a picture on several threads gives each band of rows a thread
// of its own for the whole turtle walk (paint_record.h). Starting those
// threads for every picture costs more than painting a small one, so the
// helpers belong to a crew that its owner keeps from picture to picture:
// started the first time they are needed, asleep between pictures, joined
// when the crew ends. Whoever paints in bands is handed a crew; nothing
// keeps one behind its back, so the owner decides how many helper threads
// there are (the gallery's picture workers own one crew for all of them,
// florama-tool one for its run).
//
// The jobs of one run wait on each other and on the caller (the band
// readers on the walk), so each job gets a helper to itself: a crew grows to
// the largest number of jobs it was given at once. Several threads may
// share a crew: they take turns, a start waiting until the run before it
// has been waited for.
//
// Usage, on any thread:
//     band_crew crew;                              // kept by its owner
//     const int started = crew.start(bands, job);  // job(i) on helper i
//     ... the caller's own share, and the jobs that found no helper ...
//     crew.wait();
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class band_crew {
public:
    band_crew() = default;
    band_crew(const band_crew&) = delete;
    band_crew& operator=(const band_crew&) = delete;
    // Waits for the jobs of a run that was not waited for, then ends and
    // joins every helper.
    ~band_crew();

    // Waits for the crew's turn (another caller's run to be waited for),
    // then runs job(0) .. job(started - 1) at once, one on each helper, and
    // returns `started` at once: `count` unless a helper could not be
    // started (jobs started .. count - 1 are then the caller's to see to).
    // `job` must not throw and must stay alive until wait(). Every start is
    // followed by a wait() of the same caller.
    int start(int count, const std::function<void(int)>& job);
    // Returns once every job of the caller's run has returned, and gives
    // the crew's turn on.
    void wait();
    // Starts helpers up to `count` now (fewer when one cannot be started),
    // so that the first run need not wait for them to start; any thread,
    // even during a run (the new ones then take part from the next run).
    void start_helpers(int count);
    // The helper threads started so far.
    int helpers();

private:
    // Helper `helper`'s loop: the job of every run after `last_run` it takes
    // part in, until the crew ends.
    void serve(int helper, std::uint64_t last_run);
    // Starts helpers up to `count`; under the lock.
    void add_helpers(int count);

    std::mutex mutex_;
    std::condition_variable helpers_wake_;
    std::condition_variable caller_wakes_;
    std::vector<std::thread> helpers_;
    const std::function<void(int)>* job_ = nullptr;
    std::uint64_t run_ = 0;  // counts the runs; a helper waits for the next one
    int jobs_ = 0;           // helpers 0 .. jobs_ - 1 take part in the current run
    int running_ = 0;        // of those, the ones whose job has not returned
    bool taken_ = false;     // a run was started and not waited for yet
    bool ending_ = false;
};
