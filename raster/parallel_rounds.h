// parallel_rounds.h - items made on several threads and used in their order.
//
// Items 0 .. count - 1 are made by `threads` threads, each taking the next
// index as soon as it is free, while the calling thread uses them item by
// item in index order. Making runs ahead of using by at most two rounds of
// `round_size` items, so at most that many items are alive at a time (the
// memory bound), and no thread waits for a round's slowest item: the
// calling thread (writing a file, say) works beside the makers instead of
// after them. `make` must be safe to call from several threads at once.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Makes every item with make(index) and hands it to use(index, item) in
// index order; stops when `use` returns false, and returns false then. An
// exception thrown by `make` reaches the caller when its item's turn comes.
template <class Item>
bool make_in_rounds(std::size_t count, unsigned threads, std::size_t round_size,
                    const std::function<Item(std::size_t)>& make, const std::function<bool(std::size_t, Item&)>& use)
{
    if (count == 0)
        return true;
    threads = std::max(threads, 1u);
    const std::size_t ahead = 2 * std::max<std::size_t>(round_size, 1);
    struct slot {
        std::optional<Item> item;
        std::exception_ptr failure;
        bool ready = false;
    };
    // Item i in slot i % size; with the item in use, two rounds alive.
    std::vector<slot> slots(std::min(ahead - 1, count));
    std::mutex mutex;
    std::condition_variable made, freed;
    std::size_t next = 0, used = 0;
    bool stopping = false;
    const auto work = [&] {
        std::unique_lock<std::mutex> hold(mutex);
        for (;;) {
            freed.wait(hold, [&] { return stopping || next >= count || next < used + slots.size(); });
            if (stopping || next >= count)
                return;
            const std::size_t index = next++;
            hold.unlock();
            std::optional<Item> item;
            std::exception_ptr failure;
            try {
                item.emplace(make(index));
            } catch (...) {
                failure = std::current_exception();
            }
            hold.lock();
            slot& s = slots[index % slots.size()];
            s.item = std::move(item);
            s.failure = failure;
            s.ready = true;
            made.notify_all();
        }
    };
    std::vector<std::thread> makers;
    for (unsigned t = 0; t < std::min<std::size_t>(threads, count); ++t)
        makers.emplace_back(work);
    const auto stop = [&] {
        {
            const std::lock_guard<std::mutex> hold(mutex);
            stopping = true;
        }
        freed.notify_all();
        for (std::thread& maker : makers)
            maker.join();
    };
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<Item> item;
        std::exception_ptr failure;
        {
            std::unique_lock<std::mutex> hold(mutex);
            slot& s = slots[i % slots.size()];
            made.wait(hold, [&] { return s.ready; });
            item = std::move(s.item);
            failure = s.failure;
            s = slot{};
        }
        if (failure) {
            stop();
            std::rethrow_exception(failure);
        }
        const bool go_on = use(i, *item);
        {
            const std::lock_guard<std::mutex> hold(mutex);
            used = i + 1;
        }
        // One item used makes room for one more.
        freed.notify_one();
        if (!go_on) {
            stop();
            return false;
        }
    }
    stop();
    return true;
}
