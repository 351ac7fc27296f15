// florama_bench - how fast pictures appear, side by side with the peers.
//
// Runs every benchmark (Google Benchmark flags such as --benchmark_filter
// work as usual), then prints one table: medians, and ratios peer time / our time measured in the same
// process and run, so the ratios hold on a busy machine. Before a painting
// benchmark is timed its raster is compared with reference_canvas; any
// difference is reported in the table as a failure.
#include "bench/peers.h"
#include "bench/workloads.h"
#include "canvas/boton.h"
#include "lsystem/genome_record.h"
#include "lsystem/turtle.h"
#include "tests/reference_canvas.h"
#include "variation/breed.h"
#include "variation/rnd2.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// ---- workloads, built once each, the heavy ones one at a time ----

enum class workload { square4, round16, heavy238, heavy952 };

const char* workload_name(workload w)
{
    switch (w) {
    case workload::square4: return "square4";
    case workload::round16: return "round16";
    case workload::heavy238: return "heavy238";
    case workload::heavy952: return "heavy952";
    }
    return "";
}

const stroke_list& strokes_of(workload w)
{
    static workload cached_id;
    static std::unique_ptr<stroke_list> cached;
    if (!cached || cached_id != w) {
        cached.reset();
        switch (w) {
        case workload::square4: cached = std::make_unique<stroke_list>(random_strokes(2000, 4, 4, false, 952, 1)); break;
        case workload::round16: cached = std::make_unique<stroke_list>(random_strokes(20000, 16, 8, true, 952, 2)); break;
        case workload::heavy238: cached = std::make_unique<stroke_list>(recorded_strokes(heavy_genome(), 238)); break;
        case workload::heavy952: cached = std::make_unique<stroke_list>(recorded_strokes(heavy_genome(), 952)); break;
        }
        cached_id = w;
    }
    return *cached;
}

const std::vector<std::string>& corpus()
{
    static const std::vector<std::string> texts = load_corpus();
    return texts;
}

// name -> whether our raster matched the reference byte for byte
std::map<std::string, bool>& identical()
{
    static std::map<std::string, bool> results;
    return results;
}

bool same_bytes(const raster_canvas& fast, const reference_canvas& plain)
{
    const auto n = static_cast<std::size_t>(fast.raster_width()) * fast.raster_height() * 3;
    return std::memcmp(fast.pixels(), plain.pixels(), n) == 0;
}

// ---- painting a stroke list ----

template <class Painter>
void paint_list(benchmark::State& state, workload w)
{
    const stroke_list& list = strokes_of(w);
    Painter painter(list.width, list.height);
    if constexpr (std::is_same_v<Painter, florama_painter>) {
        reference_painter plain(list.width, list.height);
        painter.paint(list);
        plain.paint(list);
        const bool same = same_bytes(painter.canvas(), plain.canvas());
        identical()[workload_name(w)] = same;
        if (!same) {
            state.SkipWithError("pixels differ from reference_canvas");
            return;
        }
    }
    for (auto _ : state)
        painter.paint(list);
    state.counters["strokes"] = static_cast<double>(list.strokes.size());
}

// ---- the gallery: breed + expand + measure + paint one 238 cell ----

void check_corpus_pictures(const char* name, int size)
{
    bool same = true;
    raster_canvas fast(size, size);
    reference_canvas plain(size, size);
    for (const std::string& genome : corpus()) {
        const genome_record record(nullptr, genome);
        fast.clear(255, 255, 255);
        plain.clear(255, 255, 255);
        draw_picture(record, size, size, fast);
        draw_picture(record, size, size, plain);
        same = same && same_bytes(fast, plain);
    }
    identical()[name] = same;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[i];
}

void gallery_step(benchmark::State& state)
{
    check_corpus_pictures("gallery", 238);
    Boton cell(0, 0, 238, 238);
    random_seed(99);
    std::vector<double> step_ms;
    for (auto _ : state) {
        for (const std::string& parent : corpus()) {
            const auto start = std::chrono::steady_clock::now();
            cell.install(breed(&cell, parent, parent));
            step_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["median_ms"] = percentile(step_ms, 0.5);
    state.counters["p99_ms"] = percentile(step_ms, 0.99);
    state.counters["steps"] = static_cast<double>(step_ms.size());
}

void zoom_corpus(benchmark::State& state)
{
    check_corpus_pictures("zoom", 952);
    Boton cell(0, 0, 952, 952);
    std::vector<std::unique_ptr<genome_record>> records;
    for (const std::string& genome : corpus())
        records.push_back(std::make_unique<genome_record>(&cell, genome));
    std::size_t next = 0;
    for (auto _ : state) {
        cell.record = std::move(records[next]);
        cell.paint();
        records[next] = std::move(cell.record);
        next = (next + 1) % records.size();
    }
}

// ---- the heavy genome, end to end ----

void heavy_expand(benchmark::State& state)
{
    const std::string genome = heavy_genome();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const genome_record record(nullptr, genome);
        bytes = record.expanded.size();
        benchmark::DoNotOptimize(record.min_x);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void heavy_draw(benchmark::State& state, int size)
{
    const genome_record record(nullptr, heavy_genome());
    raster_canvas canvas(size, size);
    for (auto _ : state) {
        canvas.clear(255, 255, 255);
        draw_picture(record, size, size, canvas);
    }
}

// ---- expansion throughput beside memcpy ----

std::string long_replacement_genome() { return "1|" + std::string(2000, '1'); }

void expansion(benchmark::State& state, const std::string& genome)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        const genome_record record(nullptr, genome);
        bytes = record.expanded.size();
        benchmark::DoNotOptimize(record.expanded.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void copy_same_size(benchmark::State& state, const std::string& genome)
{
    const std::size_t bytes = genome_record(nullptr, genome).expanded.size();
    std::vector<char> from(bytes, '1'), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// ---- memory of a gallery: 32 cells of 238 (a 1920 x 1040 screen) ----

double resident_mb()
{
    std::ifstream statm("/proc/self/statm");
    long pages_total = 0, pages_resident = 0;
    statm >> pages_total >> pages_resident;
    return static_cast<double>(pages_resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct gallery_memory {
    double at_1000 = 0, at_2000 = 0;                  // resident, MB
    double records_1000 = 0, records_2000 = 0;        // held by the 32 records' texts, MB
};

double record_mb(const std::vector<std::unique_ptr<Boton>>& gallery)
{
    std::size_t bytes = 0;
    for (const auto& cell : gallery)
        bytes += cell->record->genome.capacity() + cell->record->expanded.capacity();
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

gallery_memory simulate_gallery()
{
    constexpr int cells = 32, size = 238;
    std::vector<std::unique_ptr<Boton>> gallery;
    const std::vector<std::string>& pool = corpus();
    for (int i = 0; i < cells; ++i) {
        gallery.push_back(std::make_unique<Boton>(0, 0, size, size));
        gallery.back()->install(std::make_unique<genome_record>(gallery.back().get(), pool[i % pool.size()]));
    }
    std::vector<Boton*> order;
    for (auto& cell : gallery)
        order.push_back(cell.get());
    std::srand(5);
    shuffle(order);
    random_seed(5);
    gallery_memory m;
    std::size_t position = 0;
    for (int step = 1; step <= 2000; ++step) {
        Boton& target = *order[position];
        const std::string& parent = pool[random_below(static_cast<std::int32_t>(pool.size()))];
        target.install(breed(&target, parent, parent));
        if (++position == order.size()) {
            position = 0;
            shuffle(order);
        }
        if (step == 1000) {
            m.at_1000 = resident_mb();
            m.records_1000 = record_mb(gallery);
        }
        if (step == 2000) {
            m.at_2000 = resident_mb();
            m.records_2000 = record_mb(gallery);
        }
    }
    return m;
}

// ---- the table ----

struct figure {
    double ms = 0;  // median real time per iteration
    std::map<std::string, double> counters;
    double bytes_per_second = 0;
};

// Keeps every figure for the table; standard output gets only the table,
// standard error one line per finished benchmark.
class collecting_reporter : public benchmark::BenchmarkReporter {
public:
    std::map<std::string, figure> figures;

    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        if (!runs.empty())
            std::fprintf(stderr, "  done %s\n", runs.front().run_name.function_name.c_str());
        for (const Run& run : runs) {
            const bool repeated = run.repetitions > 1;
            if (repeated && !(run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
                continue;
            figure f;
            f.ms = run.GetAdjustedCPUTime() * to_ms(run.time_unit);
            for (const auto& [name, counter] : run.counters)
                f.counters[name] = counter.value;
            const auto bps = run.counters.find("bytes_per_second");
            if (bps != run.counters.end())
                f.bytes_per_second = bps->second.value;
            figures[run.run_name.function_name] = f;
        }
    }

private:
    static double to_ms(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-6;
        case benchmark::kMicrosecond: return 1e-3;
        case benchmark::kMillisecond: return 1;
        case benchmark::kSecond: return 1e3;
        }
        return 1;
    }
};

const char* mark(bool met) { return met ? "met" : "MISSED"; }

const char* pixels_state(const char* name)
{
    const auto same = identical().find(name);
    return same == identical().end() ? "not run" : same->second ? "identical" : "DIFFER";
}

void print_table(const std::map<std::string, figure>& f, const gallery_memory& memory)
{
    const auto get = [&f](const std::string& name) {
        const auto it = f.find(name);
        return it == f.end() ? figure{} : it->second;
    };
    std::printf("\n==== Florama benchmarks (medians; ratio = peer time / our time, same run) ====\n\n");
    std::printf("%-34s %10s %10s %10s %9s %9s  %-9s %s\n", "painting, ms per stroke list", "florama", "cairo",
                "stock AGG", "x cairo", "x AGG", "pixels", "targets >=3x, >=2x");
    const struct {
        workload w;
        const char* label;
    } rows[] = {
        {workload::square4, "2000 square 4px x4 @952"},
        {workload::round16, "20000 round 16px x8 @952"},
        {workload::heavy238, "heavy genome strokes @238"},
        {workload::heavy952, "heavy genome strokes @952"},
    };
    for (const auto& row : rows) {
        const std::string base = std::string("paint/") + workload_name(row.w);
        const figure ours = get(base + "/florama"), cairo = get(base + "/cairo"), agg = get(base + "/agg");
        const double vs_cairo = ours.ms > 0 ? cairo.ms / ours.ms : 0, vs_agg = ours.ms > 0 ? agg.ms / ours.ms : 0;
        const auto same = identical().find(workload_name(row.w));
        const char* pixels = same == identical().end() ? "not run" : same->second ? "identical" : "DIFFER";
        std::printf("%-34s %10.3f %10.3f %10.3f %8.2fx %8.2fx  %-9s %s, %s\n", row.label, ours.ms, cairo.ms, agg.ms,
                    vs_cairo, vs_agg, pixels, mark(vs_cairo >= 3), mark(vs_agg >= 2));
    }
    const figure step = get("gallery/step238");
    const double p99 = step.counters.count("p99_ms") ? step.counters.at("p99_ms") : 0;
    std::printf("\n%-34s median %.3f ms, p99 %.3f ms over %.0f steps  (p99 <= 6.25 ms: %s; pixels %s)\n",
                "gallery step (breed..paint 238)", step.counters.count("median_ms") ? step.counters.at("median_ms") : 0,
                p99, step.counters.count("steps") ? step.counters.at("steps") : 0, mark(p99 > 0 && p99 <= 6.25),
                pixels_state("gallery"));
    std::printf("%-34s %.3f ms per picture  (pixels %s)\n", "zoom: corpus painted @952", get("zoom/paint952").ms,
                pixels_state("zoom"));
    std::printf("%-34s expand %.1f ms, draw @238 %.1f ms, draw @952 %.1f ms (%zu strokes)\n",
                "heavy genome end to end", get("heavy/expand").ms, get("heavy/draw238").ms, get("heavy/draw952").ms,
                static_cast<std::size_t>(get("paint/heavy238/florama").counters["strokes"]));
    for (const char* g : {"ones", "long"}) {
        const figure e = get(std::string("expand/") + g), m = get(std::string("memcpy/") + g);
        const double gbs = e.bytes_per_second / 1e9, mgbs = m.bytes_per_second / 1e9;
        std::printf("%-34s %.2f GB/s, memcpy %.2f GB/s (%.2fx of memcpy)  (>= 1 GB/s: %s)\n",
                    g == std::string("ones") ? "expansion 1|1111" : "expansion 1|1 x2000", gbs, mgbs,
                    mgbs > 0 ? gbs / mgbs : 0, mark(gbs >= 1));
    }
    // The 32 records' texts (genomes, and any expanded text still held)
    // change size from step to step; growth is what the resident size gains
    // beyond them.
    const double growth = (memory.at_2000 - memory.records_2000) - (memory.at_1000 - memory.records_1000);
    std::printf("%-34s %.1f MB at step 1000, %.1f MB at step 2000 (records' texts %.1f, %.1f MB; growth "
                "beyond them %+.1f MB)  (< 100 MB, no growth: %s)\n",
                "gallery memory, 32 cells of 238", memory.at_1000, memory.at_2000, memory.records_1000,
                memory.records_2000, growth, mark(memory.at_2000 < 100 && growth < 0.5));
}

}  // namespace

int main(int argc, char** argv)
{
    // Registered first, so it runs while the process holds nothing else.
    static gallery_memory memory;
    benchmark::RegisterBenchmark("gallery/memory", [](benchmark::State& state) {
        for (auto _ : state)
            memory = simulate_gallery();
        state.counters["rss_1000_mb"] = memory.at_1000;
        state.counters["rss_2000_mb"] = memory.at_2000;
    })->Unit(benchmark::kMillisecond)->Iterations(1);
    for (workload w : {workload::square4, workload::round16, workload::heavy238, workload::heavy952}) {
        const bool heavy = w == workload::heavy238 || w == workload::heavy952;
        const std::string base = std::string("paint/") + workload_name(w);
        const auto tune = [heavy](benchmark::internal::Benchmark* b) {
            b->Unit(benchmark::kMillisecond)->Repetitions(heavy ? 3 : 5)->ReportAggregatesOnly(true);
            if (heavy)
                b->Iterations(1);
            else
                b->MinTime(0.2);
        };
        tune(benchmark::RegisterBenchmark((base + "/florama").c_str(), paint_list<florama_painter>, w));
        tune(benchmark::RegisterBenchmark((base + "/cairo").c_str(), paint_list<cairo_painter>, w));
        tune(benchmark::RegisterBenchmark((base + "/agg").c_str(), paint_list<agg_painter>, w));
    }
    benchmark::RegisterBenchmark("gallery/step238", gallery_step)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("zoom/paint952", zoom_corpus)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("heavy/expand", heavy_expand)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("heavy/draw238", heavy_draw, 238)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("heavy/draw952", heavy_draw, 952)->Unit(benchmark::kMillisecond)->Iterations(2);
    static const std::string ones = "1|1111", long_one = long_replacement_genome();
    benchmark::RegisterBenchmark("expand/ones", expansion, ones)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("memcpy/ones", copy_same_size, ones)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("expand/long", expansion, long_one)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("memcpy/long", copy_same_size, long_one)->Unit(benchmark::kMicrosecond);

    benchmark::Initialize(&argc, argv);
    collecting_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    print_table(reporter.figures, memory);
}
