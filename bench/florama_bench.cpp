// florama_bench - how fast pictures appear, side by side with the peers.
//
// Runs every benchmark (Google Benchmark flags such as --benchmark_filter
// work as usual), then prints one table: medians of wall-clock time, and
// ratios peer time / our time measured in the same process and run, so the
// ratios hold on a busy machine. "1 core" is one painting thread, "all
// cores" one per core. Before a painting benchmark is timed its raster is
// compared with reference_canvas; any difference is reported in the table
// as a failure. The top rasteriser, an outside program, joins the table
// when it is present (bench/top_peer.h).
#include "app/gallery/gallery.h"
#include "bench/child_process.h"
#include "bench/peers.h"
#include "bench/top_peer.h"
#include "bench/workloads.h"
#include "lsystem/genome_record.h"
#include "lsystem/turtle.h"
#include "raster/growth_frames.h"
#include "raster/paint_record.h"
#include "reference/reference_canvas.h"
#include "variation/breed.h"
#include "variation/rnd2.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// ---- workloads, built once each, the heavy ones one at a time ----

enum class workload { square4, round16, zoom952, large952, mid952, colour952, heavy238, heavy952 };
// main registers the painting and whole-process benchmarks by walking this array, and strokes_of
// keeps just one list, so the benchmarks of one workload run in a row and share a build. A new
// enumerator needs an entry here, a case in workload_name and a row in table_rows.
constexpr workload all_workloads[] = {workload::square4,   workload::round16,  workload::zoom952,
                                      workload::large952,  workload::mid952,   workload::colour952,
                                      workload::heavy238,  workload::heavy952};

// These names are half of a contract: main builds benchmark names such as "paint/zoom952/agg" from
// them, print_table looks figures up under the same strings, and note_pixels files the comparison
// results by them.
const char* workload_name(workload w)
{
    switch (w) {
    case workload::square4: return "square4";
    case workload::round16: return "round16";
    case workload::zoom952: return "zoom952";
    case workload::large952: return "large952";
    case workload::mid952: return "mid952";
    case workload::colour952: return "colour952";
    case workload::heavy238: return "heavy238";
    case workload::heavy952: return "heavy952";
    }
    return "";
}

// The genome a workload's strokes come from, if any.
std::string genome_of(workload w)
{
    // The two random workloads fall to the default and give an empty text. top_peer_paint relies
    // on that to decide whether a trace is written from the stroke list or from the genome.
    switch (w) {
    case workload::zoom952: return zoom_genome();
    case workload::large952: return large_genome();
    case workload::mid952: return mid_genome();
    case workload::colour952: return colour_genome();
    case workload::heavy238:
    case workload::heavy952: return heavy_genome();
    default: return "";
    }
}

// The reference lasts until the next call with another workload, because that call destroys the
// list. Callers take it once at the top of a benchmark and ask for no other workload while they
// hold it.
const stroke_list& strokes_of(workload w)
{
    static workload cached_id;
    static std::unique_ptr<stroke_list> cached;
    // The null test is needed for the first call: a static without initialiser starts at zero,
    // which is square4, so the id alone would look like a hit when nothing has been built.
    if (!cached || cached_id != w) {
        // The old list is freed before the new one is made, so two large lists are never held
        // together. If building throws, the cache stays empty and the next call builds again.
        cached.reset();
        switch (w) {
        case workload::square4: cached = std::make_unique<stroke_list>(random_strokes(2000, 4, 4, false, 952, 1)); break;
        case workload::round16: cached = std::make_unique<stroke_list>(random_strokes(20000, 16, 8, true, 952, 2)); break;
        case workload::heavy238: cached = std::make_unique<stroke_list>(recorded_strokes(genome_of(w), 238)); break;
        default: cached = std::make_unique<stroke_list>(recorded_strokes(genome_of(w), 952)); break;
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

// The thread counts of the scaling rows: 1, 2, 4 and 8 as far as the
// machine has more cores, then every core.
std::vector<unsigned> scaling_threads()
{
    // With 6 cores this gives 1, 2, 4, 6; with 8 cores 1, 2, 4, 8, the 8 coming from the last push
    // and not from the loop; with one core just 1. The strict comparison keeps the core count from
    // appearing twice.
    std::vector<unsigned> counts;
    for (const unsigned threads : {1u, 2u, 4u, 8u})
        if (threads < all_cores())
            counts.push_back(threads);
    counts.push_back(all_cores());
    return counts;
}

// "/1", "/2", "/4", "/8" or "/all".
std::string scaling_suffix(unsigned threads)
{
    // The test for 1 comes first, so a single-core machine names its one count "/1" and not
    // "/all". On 8 cores, 8 becomes "/all" and 4 becomes "/4". main registers and print_scaling
    // looks up through this same function, so the names agree.
    return threads == 1 ? "/1" : threads == all_cores() ? "/all" : "/" + std::to_string(threads);
}

// name -> whether our raster matched the reference byte for byte
std::map<std::string, bool>& identical()
{
    static std::map<std::string, bool> results;
    return results;
}

void note_pixels(const std::string& name, bool same)
{
    // A name that has once failed stays failed. Several benchmarks and repetitions report under
    // one name, so results true, false, true end as false, whichever comes last.
    const auto it = identical().find(name);
    identical()[name] = same && (it == identical().end() || it->second);
}

bool same_bytes(const std::uint8_t* ours, const reference_canvas& plain)
{
    // Three bytes per pixel with no padding between rows: a 952 x 952 picture compares 2,718,912
    // bytes. The cast comes first so that the product is worked out in size_t. `ours` must hold at
    // least that many bytes.
    const auto n = static_cast<std::size_t>(plain.raster_width()) * plain.raster_height() * 3;
    return std::memcmp(ours, plain.pixels(), n) == 0;
}

// The reference canvas's picture of a genome in a size x size cell.
std::unique_ptr<reference_canvas> reference_picture(const std::string& genome, int size)
{
    // The canvas is filled with white before the picture is drawn on it, since the comparison
    // covers every pixel of the cell, including those no stroke touches.
    const genome_record record(genome);
    auto plain = std::make_unique<reference_canvas>(size, size);
    plain->clear(255, 255, 255);
    draw_picture(record, size, size, *plain);
    return plain;
}

// ---- painting a stroke list ----

template <class Painter>
const std::uint8_t* pixels_of(const Painter& painter)
{
    return painter.canvas().pixels();
}

// threads: 0 for a peer, else our canvas on that many threads.
template <class Painter, class... Extra>
void paint_list(benchmark::State& state, workload w, Extra... extra)
{
    // Building or fetching the list happens here, outside the timed loop, as does making the
    // painter; the loop measures paint() alone, on a painter that is used again from one iteration
    // to the next.
    const stroke_list& list = strokes_of(w);
    Painter painter(list.width, list.height, extra...);
    // Only our own two painters are held to the reference. The branch is chosen at compile time,
    // so a peer's painter needs no canvas() for pixels_of to call. The check also means our
    // painter has painted the list once before timing starts.
    if constexpr (std::is_same_v<Painter, florama_painter> || std::is_same_v<Painter, band_painter>) {
        reference_painter plain(list.width, list.height);
        painter.paint(list);
        plain.paint(list);
        const bool same = same_bytes(pixels_of(painter), plain.canvas());
        // The one-thread and the all-cores painters both record under the bare workload name, so
        // the table's "identical" means that each of them which ran agreed with the reference.
        note_pixels(workload_name(w), same);
        if (!same) {
            state.SkipWithError("pixels differ from reference_canvas");
            return;
        }
    }
    for (auto _ : state)
        painter.paint(list);
    // print_table reads this counter back from paint/heavy238/florama to show the number of
    // strokes beside the heavy genome's expansion time.
    state.counters["strokes"] = static_cast<double>(list.strokes.size());
}

// ---- the whole florama-tool render process ----

// Runs florama-tool render; false when it did not exit with 0.
bool run_tool(const std::string& genome_file, int size, unsigned threads, const std::string& output)
{
    const std::string size_text = std::to_string(size) + "x" + std::to_string(size);
    return run_program({FLORAMA_TOOL, "render", "--size", size_text, "--threads", std::to_string(threads), "--output",
                        output, "--file", genome_file});
}

void tool_render(benchmark::State& state, workload w, unsigned threads)
{
    // Only the width of the list is used, as the size of the picture to render; the tool gets the
    // genome itself in a file and does its own expansion and tracing.
    const stroke_list& list = strokes_of(w);
    const std::string genome_file = temporary_path(".genome"), output = temporary_path(".ppm");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the tool is started and opens the file.
    std::ofstream(genome_file, std::ios::binary) << genome_of(w);
    // This first run is not timed. Its output is what gets compared with the reference; the timed
    // runs below overwrite the same file and are judged by their exit status alone.
    bool ran = run_tool(genome_file, list.width, threads, output);
    if (ran) {
        std::ifstream in(output, std::ios::binary);
        const std::string ppm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // For 952 the header is "P6 952 952 255 ", 15 bytes with single spaces as separators, so
        // the whole file must be 15 + 2,718,912 = 2,718,927 bytes long.
        const std::string header = "P6 " + std::to_string(list.width) + " " + std::to_string(list.height) + " 255 ";
        const auto plain = reference_picture(genome_of(w), list.width);
        const auto bytes = static_cast<std::size_t>(list.width) * list.height * 3;
        // The length is tested first and the && stops there on a mismatch, so a short file is
        // reported as different and same_bytes never reads past its end. The "tool/" prefix keeps
        // this result apart from the painting benchmark's result for the same workload.
        note_pixels(std::string("tool/") + workload_name(w),
                    ppm.size() == header.size() + bytes && ppm.compare(0, header.size(), header) == 0 &&
                        same_bytes(reinterpret_cast<const std::uint8_t*>(ppm.data() + header.size()), *plain));
    }
    // Once a run has failed, `ran` stays false and the remaining iterations start no process. The
    // error is raised after the loop, when both scratch files have been removed.
    for (auto _ : state)
        ran = ran && run_tool(genome_file, list.width, threads, output);
    std::remove(genome_file.c_str());
    std::remove(output.c_str());
    if (!ran)
        state.SkipWithError("florama-tool render failed");
}

// ---- pictures written on every core ----

// The corpus's contact sheet at 238 (florama-tool sheet, a PNG), the whole
// process.
void corpus_sheet(benchmark::State& state, unsigned threads)
{
    // The output's contents are not looked at here; success means that the process exited with 0.
    // Each iteration writes over the same file, which is removed once, after the loop.
    const std::string output = temporary_path(".sheet.png");
    bool ran = true;
    for (auto _ : state)
        ran = ran && run_program({FLORAMA_TOOL, "sheet", "--cell", "238", "--threads", std::to_string(threads),
                                  "--output", output, FLORAMA_CORPUS});
    std::remove(output.c_str());
    if (!ran)
        state.SkipWithError("florama-tool sheet failed");
}

// Corpus genome 19 exported as a 32768 x 32768 PNG, the whole process.
void print_size_export(benchmark::State& state, unsigned threads)
{
    // Index 18 is genome 19 because the corpus is counted from 1 in the comment above. at() throws
    // when the corpus is shorter than that. The genome is written and its stream closed before the
    // first run starts.
    const std::string genome_file = temporary_path(".print_genome"), output = temporary_path(".print.png");
    std::ofstream(genome_file, std::ios::binary) << corpus().at(18);
    bool ran = true;
    for (auto _ : state)
        ran = ran && run_program({FLORAMA_TOOL, "render", "--size", "32768x32768", "--threads",
                                  std::to_string(threads), "--output", output, "--file", genome_file});
    std::remove(genome_file.c_str());
    std::remove(output.c_str());
    if (!ran)
        state.SkipWithError("florama-tool render failed");
}

// ---- the top rasteriser painting the same strokes ----

bool is_heavy(workload w) { return w == workload::heavy238 || w == workload::heavy952; }

// How many paintings the peer takes the best of, on each thread count.
constexpr int top_peer_repetitions = 5, top_peer_repetitions_heavy = 3;

// Runs the peer once on the workload's trace (genomes traced by florama-tool,
// stroke lists written here); its own best times become the counters.
void top_peer_paint(benchmark::State& state, workload w, const std::string& program)
{
    const stroke_list& list = strokes_of(w);
    const std::string trace = temporary_path(".trace"), genome = genome_of(w);
    // `written` decides which error is shown later. When the trace could not be written the loop
    // body does nothing, both results stay empty, and the message names the trace file and not the
    // peer.
    const bool written = genome.empty() ? write_trace(list, trace) : write_genome_trace(genome, list.width, trace);
    std::optional<top_peer_times> times, all;
    const int repetitions = is_heavy(w) ? top_peer_repetitions_heavy : top_peer_repetitions;
    // main registers this with a single iteration, and the time measured for the loop is not used
    // in the table; the figures come from the counters set below.
    for (auto _ : state)
        if (written) {
            times = run_top_peer(program, trace, list.width, list.height, repetitions, 2);
            // The first run gives the times for one and for two threads, this one the time for
            // every core. On a 2-core machine they would be the same run, so the first result is
            // used for both.
            all = all_cores() == 2 ? times : run_top_peer(program, trace, list.width, list.height, repetitions, all_cores());
        }
    std::remove(trace.c_str());
    if (!times || !all) {
        state.SkipWithError(written ? "the top rasteriser's program failed" : "cannot write the trace file");
        return;
    }
    // Equal stroke counts are required before any time is published; otherwise the two programs
    // would be compared on different amounts of work.
    if (times->strokes != list.strokes.size()) {
        state.SkipWithError("the top rasteriser read another number of strokes");
        return;
    }
    // These three go in together, after every error return, so print_equal_threads can test for
    // single_ms alone and then read the other two with at().
    state.counters["single_ms"] = times->single_ms;
    state.counters["multi_ms"] = times->multi_ms;
    state.counters["all_ms"] = all->multi_ms;
}

// ---- the gallery: pictures of the corpus at 238 ----

void check_corpus_pictures(const char* name, int size, unsigned threads)
{
    // One raster and one crew serve the whole corpus, so a picture is also checked for leftovers
    // of the one before it. After the first difference no more reference pictures are made, as the
    // && stops there, though our own painting goes on to the end.
    bool same = true;
    raster_canvas fast(size, size);
    band_crew crew;
    for (const std::string& genome : corpus()) {
        genome_record record(genome);
        paint_record(record, fast, 255, threads, crew);
        same = same && same_bytes(fast.pixels(), *reference_picture(genome, size));
    }
    note_pixels(name, same);
}

// Every corpus genome expanded, measured and painted in a 238 cell; with
// several threads each takes the next genome and paints it alone, as the
// gallery's workers do.
void gallery_pictures(benchmark::State& state, unsigned threads)
{
    // The check runs before timing and on one thread, which matches the timed work: however many
    // threads take part, each picture is painted whole by one of them.
    check_corpus_pictures("gallery", 238, 1);
    const std::vector<std::string>& genomes = corpus();
    for (auto _ : state) {
        // The counter is made anew in each iteration, so every iteration paints the whole corpus
        // once. Each next++ hands out an index to one thread only; with 3 genomes and 2 threads it
        // ends at 5, as each thread takes one index past the end before it stops.
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            raster_canvas canvas(238, 238);
            for (std::size_t i = next++; i < genomes.size(); i = next++) {
                genome_record record(genomes[i]);
                paint_record(record, canvas);
            }
        };
        std::vector<std::thread> others;
        // Counting starts at 1 because the calling thread does a share itself through work()
        // below. With one thread, none is started and the time holds no thread creation.
        for (unsigned t = 1; t < threads; ++t)
            others.emplace_back(work);
        work();
        // The threads use `next`, `genomes` and `work` by reference or copy from this scope, so
        // all of them must be joined before the iteration ends and `next` goes away.
        for (std::thread& t : others)
            t.join();
    }
    // The value is the count for one iteration; the library multiplies it by the iterations and
    // divides by the time. With 200 genomes, 3 iterations in 1.5 s give 400 pictures per second.
    state.counters["pictures_per_s"] =
        benchmark::Counter(static_cast<double>(genomes.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// The vector is taken by value, so sorting leaves the caller's order alone. It must not be empty,
// because size() - 1 would wrap round.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // Adding 0.5 before the cast rounds to the nearest rank. With 5 values, p = 0.5 gives 2.5 and
    // so index 2, the middle one; p = 0.99 gives 4.46 and so index 4, the largest.
    const auto i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[i];
}

// One replacement step as the gallery makes it: breed, expand, measure,
// paint, free the expanded text.
void gallery_step(benchmark::State& state)
{
    raster_canvas cell(238, 238);
    // The fixed seed restarts the random sequence each time this function is entered, so one run
    // can be compared with the next.
    random_seed(99);
    std::vector<double> step_ms;
    for (auto _ : state) {
        for (const std::string& parent : corpus()) {
            // Each step is timed with its own clock because the library reports only the mean of
            // an iteration, which here is a pass over the whole corpus, and a 99th percentile
            // needs the single steps.
            const auto start = std::chrono::steady_clock::now();
            auto record = std::make_unique<genome_record>(breed_genome(parent, parent));
            paint_record(*record, cell);
            record->release_expansion();
            // The duration is worked out before push_back runs, so growth of the vector is not
            // counted. The record itself is destroyed after this line, so that cost is left out
            // too, while release_expansion() is counted.
            step_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["median_ms"] = percentile(step_ms, 0.5);
    state.counters["p99_ms"] = percentile(step_ms, 0.99);
    state.counters["steps"] = static_cast<double>(step_ms.size());
}

void zoom_corpus(benchmark::State& state, unsigned threads)
{
    // Checked with the same thread count as the timed loop. Every thread count records under
    // "zoom", so the table says "identical" only if all of those that ran matched.
    check_corpus_pictures("zoom", 952, threads);
    raster_canvas cell(952, 952);
    std::vector<std::unique_ptr<genome_record>> records;
    // The records are made before the loop, so the expansion done when a record is built is not in
    // the time; what is measured is painting.
    for (const std::string& genome : corpus())
        records.push_back(std::make_unique<genome_record>(genome));
    std::size_t next = 0;
    band_crew crew;  // kept from picture to picture, as the gallery keeps its own
    for (auto _ : state) {
        paint_record(*records[next], cell, 255, threads, crew);
        // One iteration paints one picture, so the reported time is per picture. The index wraps
        // to 0 after the last record, and a run of many iterations goes round the corpus again.
        next = (next + 1) % records.size();
    }
}

// ---- the heavy genome's expansion ----

void heavy_expand(benchmark::State& state)
{
    const std::string genome = heavy_genome();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const genome_record record(genome);
        // The size is kept outside the loop because each record dies with its iteration. The
        // genome is the same every time, so the last size times the iteration count is the total
        // number of bytes made.
        bytes = record.expanded.size();
        benchmark::DoNotOptimize(record.min_x);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// ---- growth: the heavy genome's 48 frames by strokes at 512, or its one picture ----

void heavy_growth(benchmark::State& state, bool frames)
{
    // Building the record is outside the loop in both modes, so frames and single picture are
    // compared on painting alone. Both reuse the one 512 x 512 canvas; the single picture is
    // painted with a thread count of 1.
    genome_record record(heavy_genome());
    raster_canvas canvas(512, 512);
    for (auto _ : state) {
        if (frames)
            paint_stroke_growth(record, canvas, 48, [](int, int, const raster_canvas& frame) {
                benchmark::DoNotOptimize(frame.pixels());
                return true;
            });
        else
            paint_record(record, canvas, 255, 1);
    }
}

// ---- expansion throughput beside memcpy ----

std::string long_replacement_genome() { return "1|" + std::string(2000, '1'); }

// Throughput is counted in bytes of expanded text, not of genome text, which makes it comparable
// with copy_same_size, where memcpy moves the same number of bytes.
void expansion(benchmark::State& state, const std::string& genome)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        const genome_record record(genome);
        bytes = record.expanded.size();
        benchmark::DoNotOptimize(record.expanded.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void copy_same_size(benchmark::State& state, const std::string& genome)
{
    const std::size_t bytes = genome_record(genome).expanded.size();
    // Both buffers are filled on construction, so their pages have been touched before the first
    // timed copy and the loop does not pay for mapping them in.
    std::vector<char> from(bytes, '1'), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        // Tells the compiler that memory may be read here, so the copied bytes count as used and
        // memcpy cannot be dropped as a dead store.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// ---- memory of a gallery: 32 cells of 238 (a 1920 x 1040 screen) ----

double resident_mb()
{
    // The first two numbers in statm are the total and the resident size in pages. With 4096-byte
    // pages, 5120 resident pages give 20 MB, a MB here being 1024 x 1024 bytes. If the file cannot
    // be read the result is 0.
    std::ifstream statm("/proc/self/statm");
    long pages_total = 0, pages_resident = 0;
    statm >> pages_total >> pages_resident;
    return static_cast<double>(pages_resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The records' share is part of the resident figures, not added to them. print_table subtracts it,
// so that texts which happen to be longer at step 2000 are not taken for growth.
struct gallery_memory {
    double at_1000 = 0, at_2000 = 0;                  // resident, MB
    double records_1000 = 0, records_2000 = 0;        // held by the 32 records' texts, MB
};

// A gallery cell as far as memory goes: its raster and its record, which
// the real gallery installs painted, holding only its genome text.
class memory_cell final : public gallery_cell {
public:
    raster_canvas& raster() override { return canvas_; }
    std::uint8_t background() const override { return 0xff; }
    void show_changes() override {}

private:
    // Each raster takes 238 x 238 x 3 = 169,932 bytes of pixels, so the 32 cells account for a
    // little over 5 MB of the resident size.
    raster_canvas canvas_{238, 238};
};

// The gallery's surroundings with nothing on screen: its timers are fired
// by hand, and what the workers post runs when asked.
class no_view final : public gallery_view {
public:
    void show_title(const std::string&) override {}
    void flash(gallery_cell&, cell_flash) override {}
    void beep(beep_tone) override {}
    void copy_to_clipboard(const std::string&) override {}
    std::size_t clipboard_capacity() const override { return 0; }
    void request_paste(gallery_cell&) override {}
    // An empty optional means that nothing was entered, so no question put to this view ever gets
    // an answer.
    std::optional<std::string> ask(const std::string&) override { return std::nullopt; }
    void alert(const std::string&) override {}
    void show_zoom_title(const std::string&) override {}
    void show_zoom() override {}
    void hide_zoom() override {}
    void show_busy(bool) override {}
    void show_keys() override {}
    void show_editor(const std::string&) override {}
    void show_editor_status(const std::string&) override {}
    void hide_editor() override {}
};

class hand_timer final : public one_shot_timer {
public:
    // The delay is dropped, since time here moves only when fire() is called. Arming again
    // replaces the callback that was waiting.
    void arm(double, std::function<void()> run) override { armed_ = std::move(run); }
    void disarm() override { armed_ = nullptr; }
    bool armed() const override { return armed_ != nullptr; }
    void fire()
    {
        // The callback is taken out before it runs, because it may arm this timer again for the
        // next step; clearing afterwards would throw that new callback away. It also keeps the
        // running function alive while armed_ is overwritten. Firing an unarmed timer does
        // nothing.
        const std::function<void()> run = std::exchange(armed_, nullptr);
        if (run)
            run();
    }

private:
    std::function<void()> armed_;
};

class queued_poster final : public gui_poster {
public:
    void post(std::function<void()> work) override
    {
        // post() may be called from a worker while another thread is in run_posted(), so both
        // touch posted_ only under this lock.
        const std::lock_guard lock(mutex_);
        posted_.push_back(std::move(work));
    }
    void run_posted()
    {
        std::vector<std::function<void()>> due;
        {
            // The queue is swapped out under the lock and run after the lock is released. A piece
            // of work that posts again would otherwise block on the mutex its own thread holds; as
            // it is, the new work waits for the next run_posted().
            const std::lock_guard lock(mutex_);
            due.swap(posted_);
        }
        for (const std::function<void()>& work : due)
            work();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> posted_;
};

// Capacity is counted and not length, as it is the reserved memory that shows in the resident
// size. Each cell must have its record by now, which is why the readings are taken only after the
// grid has been filled and stepped.
double record_mb(const std::vector<std::unique_ptr<memory_cell>>& cells)
{
    std::size_t bytes = 0;
    for (const auto& cell : cells)
        bytes += cell->record->genome.capacity() + cell->record->expanded.capacity();
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The real gallery (gallery.h), 8 x 4 cells filled from the corpus file as
// from a genome file, its cycle stepped 2000 times on one picture worker.
gallery_memory simulate_gallery()
{
    constexpr std::uint32_t columns = 8, rows = 4;
    // Both generators are seeded, the C library's and the program's own, so the steps draw the
    // same numbers in each run and the memory figures can be compared.
    std::srand(5);
    random_seed(5);
    no_view view;
    // The view, timers, poster and cells are all declared outside the block that holds the
    // gallery, which refers to them. The gallery is destroyed first, at the end of that block,
    // while everything it was given still exists.
    hand_timer step_timer, message_timer, save_timer;
    queued_poster poster;
    gallery_settings_at_start settings;
    settings.picture_threads = 1;
    settings.pool_capacity = columns * rows;
    std::vector<std::unique_ptr<memory_cell>> cells;
    gallery_memory m;
    {
        gallery shown({view, step_timer, message_timer, save_timer, poster}, settings);
        shown.set_grid_size(columns, rows);
        for (std::uint32_t i = 0; i < columns * rows; ++i) {
            // Cells are held through pointers so that their addresses stay put when the vector
            // grows; the gallery has been given references to the earlier ones.
            cells.push_back(std::make_unique<memory_cell>());
            shown.add_cell(*cells.back());
        }
        shown.load_genome_file(FLORAMA_CORPUS);
        // The pictures asked for by loading are finished before the cycle starts, so step 1 begins
        // from a filled grid and not from one still being painted.
        shown.pictures().finish();
        shown.start_cycle();
        for (int step = 1; step <= 2000; ++step) {
            // The order within a step matters: firing starts the replacement, finish() sees the
            // picture work through, and only then are the posted results run here, on the thread
            // that owns the gallery. Running the queue earlier would leave this step's results for
            // the next one.
            step_timer.fire();
            shown.pictures().finish();
            poster.run_posted();
            // Readings are taken when the step's posted work has been run, so both are made at the
            // same point of a step and nothing is left half done in either.
            if (step == 1000) {
                m.at_1000 = resident_mb();
                m.records_1000 = record_mb(cells);
            }
            if (step == 2000) {
                m.at_2000 = resident_mb();
                m.records_2000 = record_mb(cells);
            }
        }
        shown.pictures().finish();
    }
    return m;
}

// ---- the table ----

struct figure {
    // For a benchmark registered without repetitions this is the time of its single run. A figure
    // that was never filled stays 0, and ratio() and the table's own divisions guard against that.
    double ms = 0;  // median real time per iteration
    std::map<std::string, double> counters;
    double bytes_per_second = 0;
};

// Keeps every figure for the table; standard output gets only the table,
// standard error one line per finished benchmark.
class collecting_reporter : public benchmark::BenchmarkReporter {
public:
    std::map<std::string, figure> figures;

    // Returning true lets the run go on; false would make the library stop before the first
    // benchmark.
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        if (!runs.empty())
            std::fprintf(stderr, "  done %s\n", runs.front().run_name.function_name.c_str());
        for (const Run& run : runs) {
            // With repetitions the library also hands over mean, median and standard deviation,
            // and only the median is kept. A benchmark without repetitions has no median, so its
            // plain run is taken as it is.
            const bool repeated = run.repetitions > 1;
            if (repeated && !(run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
                continue;
            figure f;
            // The adjusted time is per iteration and in the unit the benchmark was registered
            // with, so it is brought to milliseconds here: 2500 in microseconds becomes 2.5.
            // Everything in the table relies on that common unit.
            f.ms = run.GetAdjustedRealTime() * to_ms(run.time_unit);
            for (const auto& [name, counter] : run.counters)
                f.counters[name] = counter.value;
            const auto bps = run.counters.find("bytes_per_second");
            if (bps != run.counters.end())
                f.bytes_per_second = bps->second.value;
            // function_name is the name as registered, without the parts the library appends for
            // iterations or real time, so print_table can look up "tool/mid952/all" directly.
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

// "not run" is kept apart from "DIFFER", so a filtered-out benchmark is not shown as a failed
// comparison.
const char* pixels_state(const char* name)
{
    const auto same = identical().find(name);
    return same == identical().end() ? "not run" : same->second ? "identical" : "DIFFER";
}

// Above 1 we are faster: a peer at 30 ms against our 10 ms gives 3. If our figure is absent its
// time is 0 and the ratio is 0 too, which then counts as a missed target.
double ratio(const figure& peer, const figure& ours) { return ours.ms > 0 ? peer.ms / ours.ms : 0; }

// The painting rows, in table order.
constexpr struct {
    workload w;
    const char* label;
} table_rows[] = {
    {workload::square4, "2000 square 4px x4 @952"},
    {workload::round16, "20000 round 16px x8 @952"},
    {workload::zoom952, "zoom genome strokes @952"},
    {workload::large952, "large genome strokes @952"},
    {workload::mid952, "mid genome strokes @952"},
    {workload::colour952, "colour genome strokes @952"},
    {workload::heavy238, "heavy genome strokes @238"},
    {workload::heavy952, "heavy genome strokes @952"},
};

// The workloads florama-tool render is timed on as a whole process.
bool has_whole_run(workload w)
{
    // The two random workloads are left out because the tool renders genomes and they have none.
    // heavy238 is left out as well; whole_run_label depends on that, since it writes "@952" for
    // every row.
    return w == workload::zoom952 || w == workload::large952 || w == workload::mid952 ||
           w == workload::colour952 || w == workload::heavy952;
}

// "zoom genome strokes @952" -> "zoom genome @952".
std::string whole_run_label(const char* row_label)
{
    const std::string label = row_label;
    // The label is cut where " strokes" begins, at position 11 in the example. A label without
    // that word would be kept whole and get a second size at its end, so labels in table_rows must
    // keep the form.
    return label.substr(0, label.find(" strokes")) + " @952";
}

// The benchmarks' name for "on two threads": on a 2-core machine that is
// the all-cores run, elsewhere a run of its own.
std::string two_threads_suffix() { return all_cores() == 2 ? "all" : "2"; }

// Our painting and whole process on one thread, on two and on every core,
// against the top rasteriser painting alone with as many; peer time / our
// time.
void print_equal_threads(const std::function<figure(const std::string&)>& get)
{
    const std::string program = top_peer_program();
    if (program.empty()) {
        std::printf("\n%-31s peer absent (no program at %s)\n", "top rasteriser, equal threads",
                    top_peer_location().c_str());
        return;
    }
    std::printf("\n%-31s %8s %8s %7s  %8s %8s %7s  %8s %8s %7s  %s\n", "top rasteriser, equal threads", "1 thread",
                "peer 1", "x peer", "2", "peer 2", "x peer", "all", "peer all", "x peer",
                "targets: >=1.0x on each");
    // The same ending serves "florama_2" or "florama_all" and "tool/.../2" or "tool/.../all". It
    // must follow main, which registers no "florama_2" on a 2-core machine.
    const std::string two = two_threads_suffix();
    // A row whose peer did not run (filtered out, or failed) is left out.
    const auto print_row = [](const std::string& label, const figure& one, const figure& both, const figure& every,
                              const figure& peer) {
        if (!peer.counters.count("single_ms"))
            return;
        // The peer's counters are put into figures so that the same ratio() serves them. multi_ms
        // is the two-thread time and is set against `both`; all_ms is set against `every`.
        figure peer_one, peer_two, peer_all;
        peer_one.ms = peer.counters.at("single_ms");
        peer_two.ms = peer.counters.at("multi_ms");
        peer_all.ms = peer.counters.at("all_ms");
        const double vs_one = ratio(peer_one, one), vs_two = ratio(peer_two, both), vs_all = ratio(peer_all, every);
        std::printf("%-31s %8.2f %8.2f %6.2fx  %8.2f %8.2f %6.2fx  %8.2f %8.2f %6.2fx  %s, %s, %s\n", label.c_str(),
                    one.ms, peer_one.ms, vs_one, both.ms, peer_two.ms, vs_two, every.ms, peer_all.ms, vs_all,
                    mark(vs_one >= 1), mark(vs_two >= 1), mark(vs_all >= 1));
    };
    for (const auto& row : table_rows) {
        const std::string base = std::string("paint/") + workload_name(row.w);
        print_row(row.label, get(base + "/florama"), get(base + "/florama_" + two), get(base + "/florama_all"),
                  get(base + "/top_peer"));
    }
    for (const auto& row : table_rows)
        if (has_whole_run(row.w)) {
            // The peer has no whole-process figure, so our complete run, with process start,
            // expansion and file writing, is set against its painting alone. That makes these rows
            // harder to win than the ones above.
            const std::string name = workload_name(row.w);
            print_row("whole run, " + whole_run_label(row.label), get("tool/" + name + "/1"),
                      get("tool/" + name + "/" + two), get("tool/" + name + "/all"), get("paint/" + name + "/top_peer"));
        }
    std::printf("  (peer: painting alone, best of %d paintings, %d when heavy, PEER_B2D_THREADS = 2 and %u; ours: "
                "medians)\n",
                top_peer_repetitions, top_peer_repetitions_heavy, all_cores());
    // A floor is an instruction count split by stage and a replay of the
    // stage alone, not a figure this run can take honestly.
    std::printf("  (each row's floor and what stands between: docs/performance.md, \"Floors, and what stands "
                "between\")\n");
}

// Scaling with cores: wall time on each of scaling_threads() and the gain
// over one thread.
void print_scaling(const std::function<figure(const std::string&)>& get)
{
    std::printf("\n%-31s", "scaling with cores (ms; x 1 core)");
    // Adding 1 to the pointer skips the slash, so "/all threads" prints as "all threads". The
    // string lives until the end of the statement, long enough for printf.
    for (const unsigned threads : scaling_threads())
        std::printf(" %15s", (scaling_suffix(threads) + " threads").c_str() + 1);
    std::printf("\n");
    const auto print_row = [&](const char* label, const std::string& base) {
        std::printf("%-31s", label);
        // scaling_threads() starts with 1 on every machine, so "/1" is a registered name for each
        // row and its own column shows a gain of 1.00x.
        const figure one = get(base + "/1");
        for (const unsigned threads : scaling_threads()) {
            const figure f = get(base + scaling_suffix(threads));
            std::printf(" %8.1f %5.2fx", f.ms, ratio(one, f));
        }
        std::printf("\n");
    };
    print_row("sheet of the corpus @238", "sheet/corpus238");
    print_row("  its cells painted alone", "gallery/pictures238");
    std::printf("%-31s", "  sheet / painting alone");
    for (const unsigned threads : scaling_threads()) {
        const std::string suffix = scaling_suffix(threads);
        // One iteration of either benchmark covers the corpus once, so the two times can be
        // divided directly. A ratio of 1.2 means that laying out, writing the PNG and starting the
        // process add a fifth to the painting.
        const double painting = get("gallery/pictures238" + suffix).ms, sheet = get("sheet/corpus238" + suffix).ms;
        std::printf(" %14.2fx", painting > 0 ? sheet / painting : 0);
    }
    std::printf("   (target on all cores: <= 1.3x)\n");
    print_row("PNG export 32768 x 32768", "print/32768");
    print_row("corpus painted @952, 200", "zoom/paint952");
}

void print_table(const std::map<std::string, figure>& f, const gallery_memory& memory)
{
    // A name that did not run gives an empty figure instead of an error, so the table can be
    // printed after a filtered run, with zeros in the rows that have no data.
    const auto get = [&f](const std::string& name) {
        const auto it = f.find(name);
        return it == f.end() ? figure{} : it->second;
    };
    const auto counter = [&](const std::string& name, const char* key) {
        const figure g = get(name);
        return g.counters.count(key) ? g.counters.at(key) : 0.0;
    };
    std::printf("\n==== Florama benchmarks (medians, wall clock; ratio = peer time / our time, same run; "
                "%u cores) ====\n\n", all_cores());
    std::printf("%-31s %9s %9s %9s %9s %8s %8s %8s  %-9s %s\n", "ms per stroke list", "1 core", "all cores", "cairo",
                "stock AGG", "x cairo", "x AGG", "x AGG 1", "pixels", "targets: all cores >=3x cairo, >=2x AGG");
    // agg_target: the all-cores mark against stock AGG; note: after the marks.
    const auto print_row = [&](const char* label, const figure& one, const figure& all, const figure& cairo,
                               const figure& agg, const std::string& pixels_name, double agg_target = 2,
                               const char* note = "") {
        // The peers paint on one thread, and these two marks set them against our run on all
        // cores. The "x AGG 1" column, printed with no mark, is the comparison with one thread on
        // both sides.
        const double vs_cairo = ratio(cairo, all), vs_agg = ratio(agg, all);
        const auto same = identical().find(pixels_name);
        const char* pixels = same == identical().end() ? "not run" : same->second ? "identical" : "DIFFER";
        std::printf("%-31s %9.2f %9.2f %9.2f %9.2f %7.2fx %7.2fx %7.2fx  %-9s %s, %s%s\n", label, one.ms, all.ms,
                    cairo.ms, agg.ms, vs_cairo, vs_agg, ratio(agg, one), pixels, mark(vs_cairo >= 3),
                    mark(vs_agg >= agg_target), note);
    };
    for (const auto& row : table_rows) {
        const std::string base = std::string("paint/") + workload_name(row.w);
        print_row(row.label, get(base + "/florama"), get(base + "/florama_all"), get(base + "/cairo"),
                  get(base + "/agg"), workload_name(row.w));
    }
    std::printf("\n%-31s %9s %9s   (peers: painting the same strokes alone, as above)\n",
                "florama-tool render, whole run", "1 core", "all cores");
    for (const auto& row : table_rows) {
        if (!has_whole_run(row.w))
            continue;
        const std::string name = workload_name(row.w);
        // The heavy whole run has a lower target against AGG, 1.5 instead of 2, and the note
        // printed after its marks says so, as the heading above gives only the general target.
        const bool heavy = row.w == workload::heavy952;
        print_row(whole_run_label(row.label).c_str(), get("tool/" + name + "/1"), get("tool/" + name + "/all"),
                  get("paint/" + name + "/cairo"), get("paint/" + name + "/agg"), "tool/" + name, heavy ? 1.5 : 2,
                  heavy ? "  (heavy whole run: >=3x cairo, >=1.5x AGG)" : "");
    }
    print_equal_threads(get);
    print_scaling(get);
    const double one = counter("gallery/pictures238/1", "pictures_per_s"),
                 all = counter("gallery/pictures238/all", "pictures_per_s");
    std::printf("\n%-31s %.0f per s on 1 core, %.0f per s on all cores (%.2fx)  (pixels %s)\n",
                "gallery: corpus pictures @238", one, all, one > 0 ? all / one : 0, pixels_state("gallery"));
    // A missing step benchmark gives 0 here, which would pass the 6.25 ms limit; the mark
    // therefore also asks for a value above 0.
    const double p99 = counter("gallery/step238", "p99_ms");
    std::printf("%-31s median %.3f ms, p99 %.3f ms over %.0f steps  (p99 <= 6.25 ms: %s)\n",
                "gallery step (breed..paint 238)", counter("gallery/step238", "median_ms"), p99,
                counter("gallery/step238", "steps"), mark(p99 > 0 && p99 <= 6.25));
    const figure zoom_one = get("zoom/paint952/1"), zoom_all = get("zoom/paint952/all");
    std::printf("%-31s %.3f ms per picture on 1 core, %.3f ms on all cores (%.2fx)  (pixels %s)\n",
                "zoom: corpus painted @952", zoom_one.ms, zoom_all.ms, ratio(zoom_one, zoom_all), pixels_state("zoom"));
    std::printf("%-31s %.1f ms (%.0f strokes)\n", "heavy genome expansion", get("heavy/expand").ms,
                get("paint/heavy238/florama").counters["strokes"]);
    const figure frames = get("growth/heavy512/48"), picture = get("growth/heavy512/picture");
    std::printf("%-31s %.1f ms for 48 frames, %.1f ms for the picture alone (%.2fx), 1 core\n",
                "growth: heavy genome @512", frames.ms, picture.ms, picture.ms > 0 ? frames.ms / picture.ms : 0);
    // These words complete the names registered in main, "expand/ones" with "memcpy/ones" and
    // "expand/long" with "memcpy/long". Each pair was given the same genome, so both sides handled
    // equally many bytes.
    for (const char* g : {"ones", "long"}) {
        const figure e = get(std::string("expand/") + g), m = get(std::string("memcpy/") + g);
        const double gbs = e.bytes_per_second / 1e9, mgbs = m.bytes_per_second / 1e9;
        std::printf("%-31s %.2f GB/s, memcpy %.2f GB/s (%.2fx of memcpy)  (>= 1 GB/s: %s)\n",
                    g == std::string("ones") ? "expansion 1|1111" : "expansion 1|1 x2000", gbs, mgbs,
                    mgbs > 0 ? gbs / mgbs : 0, mark(gbs >= 1));
    }
    // The 32 records' texts (genomes, and any expanded text still held)
    // change size from step to step; growth is what the resident size gains
    // beyond them.
    const double growth = (memory.at_2000 - memory.records_2000) - (memory.at_1000 - memory.records_1000);
    // Growth allows half a MB of noise. With 40 MB resident and 6 MB of texts at step 1000, then
    // 43 and 8.7 at step 2000, growth is 34.3 - 34 = 0.3 MB and the target is met, although the
    // resident size rose by 3 MB.
    std::printf("%-31s %.1f MB at step 1000, %.1f MB at step 2000 (records' texts %.1f, %.1f MB; growth "
                "beyond them %+.1f MB)  (< 100 MB, no growth: %s)\n",
                "gallery memory, 32 cells of 238", memory.at_1000, memory.at_2000, memory.records_1000,
                memory.records_2000, growth, mark(memory.at_2000 < 100 && growth < 0.5));
}

}  // namespace

int main(int argc, char** argv)
{
    // Registered first, so it runs while the process holds nothing else.
    static gallery_memory memory;
    // The lambda captures nothing and can still store its result because `memory` is static.
    // print_table receives the same object after the run. One iteration is enough, since it
    // already takes 2000 steps.
    benchmark::RegisterBenchmark("gallery/memory", [](benchmark::State& state) {
        for (auto _ : state)
            memory = simulate_gallery();
        state.counters["rss_1000_mb"] = memory.at_1000;
        state.counters["rss_2000_mb"] = memory.at_2000;
    })->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    const unsigned cores = all_cores();
    const std::string top_peer = top_peer_program();
    for (workload w : all_workloads) {
        const bool heavy = is_heavy(w);
        const std::string base = std::string("paint/") + workload_name(w);
        // More than one repetition is what makes the library produce the median that
        // collecting_reporter keeps. A heavy workload gets 3 repetitions of one painting each, the
        // others 5 repetitions of at least 0.2 s; iterations and minimum time are alternatives, so
        // only one is set.
        const auto tune = [heavy](benchmark::internal::Benchmark* b) {
            b->Unit(benchmark::kMillisecond)->Repetitions(heavy ? 3 : 5)->ReportAggregatesOnly(true)->UseRealTime();
            if (heavy)
                b->Iterations(1);
            else
                b->MinTime(0.2);
        };
        tune(benchmark::RegisterBenchmark((base + "/florama").c_str(), paint_list<florama_painter>, w));
        tune(benchmark::RegisterBenchmark((base + "/florama_all").c_str(), paint_list<band_painter, unsigned>, w,
                                          cores));
        // The equal-threads rows need two threads whatever the core count.
        if (cores != 2)
            tune(benchmark::RegisterBenchmark((base + "/florama_2").c_str(), paint_list<band_painter, unsigned>, w,
                                              2u));
        tune(benchmark::RegisterBenchmark((base + "/cairo").c_str(), paint_list<cairo_painter>, w));
        tune(benchmark::RegisterBenchmark((base + "/agg").c_str(), paint_list<agg_painter>, w));
        // Without the program nothing is registered, and print_equal_threads, which asks the same
        // function, prints its "peer absent" line in place of the rows.
        if (!top_peer.empty())
            benchmark::RegisterBenchmark((base + "/top_peer").c_str(), top_peer_paint, w, top_peer)
                ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        // One thread, every core and two, each once (a 1-core machine has
        // only two of them).
        std::vector<unsigned> tool_threads = {1u};
        // With 8 cores the list becomes 1, 8, 2; with 2 cores 1, 2; with one core 1, 2 as well.
        // The search keeps a count from being registered twice under one name.
        for (const unsigned threads : {cores, 2u})
            if (std::find(tool_threads.begin(), tool_threads.end(), threads) == tool_threads.end())
                tool_threads.push_back(threads);
        if (has_whole_run(w))
            for (const unsigned threads : tool_threads) {
                // The order of the tests settles the name when counts coincide: on a 2-core
                // machine 2 is "/all", which is what two_threads_suffix expects there.
                const std::string name = std::string("tool/") + workload_name(w) +
                                         (threads == 1 ? "/1" : threads == cores ? "/all" : "/2");
                benchmark::RegisterBenchmark(name.c_str(), tool_render, w, threads)
                    ->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime()
                    ->Iterations(heavy ? 1 : 3);
            }
    }
    for (const unsigned threads : scaling_threads()) {
        const std::string suffix = scaling_suffix(threads);
        benchmark::RegisterBenchmark(("gallery/pictures238" + suffix).c_str(), gallery_pictures, threads)
            ->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
        // Each repetition is a single start of the tool, and the median of three is what
        // print_scaling divides by the painting time. The painting benchmark above has no
        // repetitions and gives the mean of its 3 iterations instead.
        benchmark::RegisterBenchmark(("sheet/corpus238" + suffix).c_str(), corpus_sheet, threads)
            ->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark(("print/32768" + suffix).c_str(), print_size_export, threads)
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        // Each iteration paints the next genome of the corpus, so a full second of them spreads
        // the mean over many pictures instead of resting on one or two.
        benchmark::RegisterBenchmark(("zoom/paint952" + suffix).c_str(), zoom_corpus, threads)
            ->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
    }
    benchmark::RegisterBenchmark("gallery/step238", gallery_step)->Unit(benchmark::kMillisecond)->Iterations(3)
        ->UseRealTime();
    benchmark::RegisterBenchmark("heavy/expand", heavy_expand)->Unit(benchmark::kMillisecond)->Iterations(3)
        ->UseRealTime();
    benchmark::RegisterBenchmark("growth/heavy512/48", heavy_growth, true)->Unit(benchmark::kMillisecond)
        ->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("growth/heavy512/picture", heavy_growth, false)->Unit(benchmark::kMillisecond)
        ->Iterations(3)->UseRealTime();
    static const std::string ones = "1|1111", long_one = long_replacement_genome();
    // The expansion and memcpy benchmarks are registered in pairs on one genome, and
    // copy_same_size works out its length by expanding that genome, so the ratio in the table
    // compares equal amounts of text.
    benchmark::RegisterBenchmark("expand/ones", expansion, ones)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("memcpy/ones", copy_same_size, ones)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("expand/long", expansion, long_one)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("memcpy/long", copy_same_size, long_one)->Unit(benchmark::kMicrosecond)
        ->UseRealTime();

    // The flags must be read before the run, as the filter among them decides which of the
    // registered benchmarks are started.
    benchmark::Initialize(&argc, argv);
    collecting_reporter reporter;
    // Passing our own reporter replaces the library's console output, so standard output stays
    // free for the table.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The table comes last, when every figure and every pixel comparison has been collected. A
    // missed target shows in the table only; the program still returns 0.
    print_table(reporter.figures, memory);
}
