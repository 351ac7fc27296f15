// journal_bench - what a journal write costs the GUI thread, against its
// peer: the bare queue push it is meant to be (a mutex, a deque of
// closures emptied by a consumer thread, a wake-up). Prints Google
// Benchmark's table; the ratio of the two rows (CPU time) is the figure.
#include "journal/journal.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr int pushes = 100000;

lineage_ptr clicked_genome()
{
    genome_source random;
    random.origin = genome_origin::random;
    return std::make_shared<lineage_node>(std::string(256, '*'), random);
}

void journal_record(benchmark::State& state)
{
    std::string folder = (std::filesystem::temp_directory_path() / "journal-bench-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        state.SkipWithError("no temporary folder");
    {
        journal j(folder + "/journal.sqlite", session_info{});
        const lineage_ptr genome = clicked_genome();
        for (auto _ : state)
            j.record("click", genome);
    }
    std::filesystem::remove_all(folder);
}

// The peer: the same closure pushed onto a mutex-guarded deque that a
// consumer thread empties meanwhile, as the journal's writer does.
void queue_push(benchmark::State& state)
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void(int)>> queue;
    bool stopping = false;
    std::thread consumer([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !queue.empty(); });
            if (queue.empty() && stopping)
                return;
            std::deque<std::function<void(int)>> batch;
            batch.swap(queue);
            lock.unlock();
            for (auto& item : batch)
                item(0);
            lock.lock();
        }
    });
    const lineage_ptr genome = clicked_genome();
    for (auto _ : state) {
        {
            std::lock_guard lock(mutex);
            queue.push_back([kind = std::string("click"), genome, file = std::string()](int) {});
        }
        wake.notify_one();
    }
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    consumer.join();
}

}  // namespace

BENCHMARK(journal_record)->Iterations(pushes)->Unit(benchmark::kNanosecond);
BENCHMARK(queue_push)->Iterations(pushes)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
