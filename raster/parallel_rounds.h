// parallel_rounds.h - items made on several threads and used in their order.
//
// Items 0 .. count - 1 are made in rounds of `round_size`: the items of one
// round are made by `threads` threads at once (each takes the next index),
// while the calling thread uses the round before, item by item in index
// order. So at most two rounds of items are alive at a time, and the calling
// thread (writing a file, say) works beside the makers instead of after
// them. `make` must be safe to call from several threads at once.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <vector>

// Makes every item with make(index) and hands it to use(index, item) in
// index order; stops when `use` returns false, and returns false then. An
// exception thrown by `make` reaches the caller once its round is over.
template <class Item>
bool make_in_rounds(std::size_t count, unsigned threads, std::size_t round_size,
                    const std::function<Item(std::size_t)>& make, const std::function<bool(std::size_t, Item&)>& use)
{
    threads = std::max(threads, 1u);
    round_size = std::max<std::size_t>(round_size, 1);
    const auto make_round = [&](std::size_t first) {
        const std::size_t size = std::min(round_size, count - first);
        std::vector<std::optional<Item>> items(size);
        std::atomic<std::size_t> next{0};
        std::exception_ptr failure;
        std::atomic_flag failed = ATOMIC_FLAG_INIT;
        const auto work = [&] {
            for (std::size_t i = next++; i < size; i = next++) {
                try {
                    items[i].emplace(make(first + i));
                } catch (...) {
                    if (!failed.test_and_set())
                        failure = std::current_exception();
                    next = size;
                }
            }
        };
        std::vector<std::thread> helpers;
        for (unsigned t = 1; t < std::min<std::size_t>(threads, size); ++t)
            helpers.emplace_back(work);
        work();
        for (std::thread& helper : helpers)
            helper.join();
        if (failure)
            std::rethrow_exception(failure);
        return items;
    };
    if (count == 0)
        return true;
    auto next_round = std::async(std::launch::async, make_round, std::size_t{0});
    for (std::size_t first = 0; first < count; first += round_size) {
        std::vector<std::optional<Item>> items = next_round.get();
        if (first + round_size < count)
            next_round = std::async(std::launch::async, make_round, first + round_size);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!use(first + i, *items[i]))
                return false;
    }
    return true;
}
