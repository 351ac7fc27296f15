/*
 * Runs one job per helper thread by publishing each run under a single mutex and numbering it. A
 * caller takes the turn, sets the job and the counts, and raises the run number; helpers that see
 * a new number run their job and count themselves out. The caller's wait then gives the turn on,
 * and is needed even when no helper started.
 */
#include "raster/band_crew.h"

#include <algorithm>
#include <system_error>

band_crew::~band_crew()
{
    {
        std::unique_lock lock(mutex_);
        caller_wakes_.wait(lock, [&] { return running_ == 0; });
        ending_ = true;
    }
    helpers_wake_.notify_all();
    for (std::thread& helper : helpers_)
        helper.join();
}

void band_crew::add_helpers(int count)
{
    while (helpers_.size() < static_cast<std::size_t>(count)) {
        try {
            // A new helper takes part from the next run.
            helpers_.emplace_back(&band_crew::serve, this, static_cast<int>(helpers_.size()), run_);
        } catch (const std::system_error&) {
            return;
        }
    }
}

void band_crew::start_helpers(int count)
{
    const std::lock_guard lock(mutex_);
    add_helpers(count);
}

int band_crew::start(int count, const std::function<void(int)>& job)
{
    int started;
    {
        std::unique_lock lock(mutex_);
        caller_wakes_.wait(lock, [&] { return !taken_; });
        taken_ = true;
        // Before run_ is raised, so that helpers made here see a new run and join it.
        add_helpers(count);
        job_ = &job;
        started = std::min(count, static_cast<int>(helpers_.size()));
        jobs_ = started;
        running_ = started;
        ++run_;
    }
    helpers_wake_.notify_all();
    return started;
}

void band_crew::wait()
{
    {
        std::unique_lock lock(mutex_);
        caller_wakes_.wait(lock, [&] { return running_ == 0; });
        job_ = nullptr;
        taken_ = false;
    }
    // The callers waiting for their turn wake on the same condition.
    caller_wakes_.notify_all();
}

void band_crew::serve(int helper, std::uint64_t last_run)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        helpers_wake_.wait(lock, [&] { return ending_ || run_ != last_run; });
        if (ending_)
            return;
        last_run = run_;
        if (helper >= jobs_)
            continue;
        const std::function<void(int)>& job = *job_;
        // Unlocked so that jobs run side by side; the job stays valid because wait() holds out
        // until running_ is 0.
        lock.unlock();
        job(helper);
        lock.lock();
        // Wakes all, since callers waiting for a turn sleep on the same condition as the run's
        // owner.
        if (--running_ == 0)
            caller_wakes_.notify_all();
    }
}

int band_crew::helpers()
{
    const std::lock_guard lock(mutex_);
    return static_cast<int>(helpers_.size());
}
