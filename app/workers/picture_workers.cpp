/*
 * Runs a pool of threads that breed, expand and paint ordered genomes. order() queues a job,
 * work() pops it and calls make() without the lock, and the result waits in finished_ for
 * take_finished(). The queue, then the worker, owns a job, while live_ only points to it by
 * ticket, so an entry must go before its job does. mutex_ guards the lists and counters; each
 * job's atomic flag carries an abandon into running work.
 */
#include "app/workers/picture_workers.h"

#include "raster/fresh_child.h"
#include "raster/paint_record.h"
#include "variation/breed.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

picture_workers::picture_workers(unsigned threads, std::function<void()> on_finished)
    : on_finished_(std::move(on_finished))
{
    for (unsigned i = 0; i < std::max(threads, 1u); ++i)
        threads_.emplace_back([this] { work(); });
}

picture_workers::~picture_workers()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        // Reaches jobs already popped as well, so expansion and painting stop early and the joins
        // below need not wait for whole pictures.
        for (auto& [ticket, j] : live_)
            j->abandoned = true;
        live_.clear();
        queue_.clear();
    }
    wake_worker_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

std::uint64_t picture_workers::order(picture_order order, bool urgent)
{
    std::uint64_t ticket;
    {
        const std::lock_guard lock(mutex_);
        ticket = ++last_ticket_;
        auto j = std::make_unique<job>();
        j->ticket = ticket;
        j->order = std::move(order);
        // Counted under the lock that queues the job, so breeding() is true by the time order()
        // returns.
        breeding_ += j->order.bred_from_genome ? 1 : 0;
        live_.emplace(ticket, j.get());
        if (urgent)
            queue_.push_front(std::move(j));
        else
            queue_.push_back(std::move(j));
    }
    wake_worker_.notify_one();
    return ticket;
}

void picture_workers::abandon(std::uint64_t ticket)
{
    const std::lock_guard lock(mutex_);
    const auto found = live_.find(ticket);
    if (found == live_.end())
        return;
    found->second->abandoned = true;
    live_.erase(found);
    const auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const auto& j) { return j->ticket == ticket; });
    // An order still to be bred stays queued: its draws must happen in turn and breeding_ must
    // come down again.
    if (queued != queue_.end() && !(*queued)->order.bred_from_genome)
        queue_.erase(queued);
}

std::vector<finished_picture> picture_workers::take_finished()
{
    const std::lock_guard lock(mutex_);
    // Leaves the list empty, so the next finished picture triggers on_finished_ again.
    return std::exchange(finished_, {});
}

std::size_t picture_workers::unfinished() const
{
    const std::lock_guard lock(mutex_);
    return live_.size() + finished_.size();
}

bool picture_workers::breeding() const
{
    const std::lock_guard lock(mutex_);
    return breeding_ > 0;
}

void picture_workers::wait_until_idle()
{
    std::unique_lock lock(mutex_);
    // The last job wakes this before its on_finished_ call, so a caller should take the finished
    // pictures itself rather than count on that call having run.
    idle_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
}

unsigned picture_workers::thread_count_from_environment()
{
    if (const char* text = std::getenv("FLORAMA_THREADS")) {
        char* end = nullptr;
        const long count = std::strtol(text, &end, 10);
        // "8" gives 8; "8x", an empty text, "0" and "300" fall through to the core count. An
        // overflowing number comes back from strtol as an extreme value and fails the range too.
        if (end != text && *end == '\0' && count >= 1 && count <= 256)
            return static_cast<unsigned>(count);
    }
    // hardware_concurrency() may return 0 when the count is unknown.
    return std::max(std::thread::hardware_concurrency(), 1u);
}

void picture_workers::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_worker_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        std::unique_ptr<job> j = std::move(queue_.front());
        queue_.pop_front();
        // Raised under the lock that popped the job, so wait_until_idle() cannot see an empty
        // queue and no busy worker in between.
        ++busy_;
        lock.unlock();
        std::unique_ptr<finished_picture> made = make(*j);
        lock.lock();
        --busy_;
        // Abandoned orders have left live_ already; the flag is read under
        // the lock, so an abandon either stops the order or finds it gone.
        const bool wanted = made && !j->abandoned && live_.erase(j->ticket) == 1;
        // A job that ran out of memory is still in live_ and would count as unfinished for good;
        // for an abandoned one this does nothing.
        if (!made)
            live_.erase(j->ticket);
        // Taken before the push: three pictures finished before one take_finished() cause one
        // call, not three.
        const bool first = wanted && finished_.empty();
        if (wanted)
            finished_.push_back(std::move(*made));
        if (queue_.empty() && busy_ == 0)
            idle_.notify_all();
        if (first && on_finished_) {
            // The callback may call back into the pool, and mutex_ is not recursive.
            lock.unlock();
            on_finished_();
            lock.lock();
        }
    }
}

std::unique_ptr<finished_picture> picture_workers::make(job& j)
{
    try {
        picture_order& order = j.order;
        if (order.bred_from_genome && order.shown)
            return breed_fresh(j);
        if (order.bred_from_genome && !breed(order))
            return nullptr;
        // An abandoned order that was bred only for its draws ends here, before any expansion.
        if (j.abandoned)
            return nullptr;
        auto record = std::make_unique<genome_record>(std::move(order.genome), unexpanded);
        if (!record->expand(&j.abandoned))
            return nullptr;
        auto picture = std::make_unique<raster_canvas>(order.width, order.height);
        if (!paint_record(*record, *picture, order.background, order.painting_threads, crew_, &j.abandoned))
            return nullptr;
        record->release_expansion();
        return std::make_unique<finished_picture>(finished_picture{j.ticket, std::move(record), std::move(picture)});
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool picture_workers::breed(picture_order& order)
{
    bool bred = true;
    try {
        order.genome = breed_genome(order.genome, order.second_parent.empty() ? order.genome : order.second_parent,
                                    order.edits, order.focus);
        // Swapping with an empty string frees the parent's text, where clear() may keep its
        // capacity.
        std::string().swap(order.second_parent);
    } catch (const std::bad_alloc&) {
        bred = false;
    }
    // Done on failure as well, so each order lowers breeding_ once.
    order.bred_from_genome = false;
    breeding_done();
    return bred;
}

void picture_workers::breeding_done()
{
    {
        // The lock ends before the callback, which may then ask breeding().
        const std::lock_guard lock(mutex_);
        --breeding_;
    }
    if (on_finished_)
        on_finished_();
}

std::unique_ptr<finished_picture> picture_workers::breed_fresh(job& j)
{
    picture_order& order = j.order;
    std::unique_ptr<finished_picture> made;
    try {
        // A reference into the order, so neither parent's text may be moved or changed while
        // children are bred.
        const std::string& second = order.second_parent.empty() ? order.genome : order.second_parent;
        // The larger stroke count of the two parents is used: 300 and 500 give 500.
        child_picture_rules rules{order.width, order.height, order.background,
                                  std::max(strokes_of(order.genome), strokes_of(second)), order.shown.get()};
        order.shown->unpainted.push_back(order.genome);
        order.shown->unpainted.push_back(second);
        paint_shown(rules);
        fresh_child child =
            breed_fresh_child([&] { return breed_genome(order.genome, second, order.edits, order.focus); }, rules);
        made = std::make_unique<finished_picture>(
            finished_picture{j.ticket, std::move(child.record), std::move(child.picture)});
    } catch (const std::bad_alloc&) {
        made.reset();
    }
    // Reached with or without a child, and only after the last re-breeding has drawn.
    order.bred_from_genome = false;
    breeding_done();
    // The flag is looked at only here, since the draws must take place even for an abandoned
    // order.
    return j.abandoned ? nullptr : std::move(made);
}
