#include "tools/batch.h"

#include "export/readers/picture_genomes.h"
#include "genome/codec.h"
#include "tools/option_table.h"
#include "tools/progress_bar.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <thread>

std::optional<shard> parse_shard(std::string_view text, std::string& why)
{
    shard part;
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos || !parse_number(text.substr(0, slash), part.index) ||
        !parse_number(text.substr(slash + 1), part.count) || part.count < 1 || part.index < 1 ||
        part.index > part.count) {
        why = "expected K/N, shard K of N, with 1 <= K <= N (such as 1/4)";
        return std::nullopt;
    }
    return part;
}

bool in_shard(std::size_t line, const shard& part) { return (line - 1) % part.count == part.index - 1; }

std::vector<batch_genome> batch_genomes(const std::string& path, const shard& part, std::size_t& in_file,
                                        std::string& why)
{
    why.clear();
    genome_lines lines;
    if (path == "-") {
        std::error_code error;
        lines = read_genome_file("/dev/stdin", &error);
        if (error)
            why = error.message();
    } else {
        lines = read_genomes_from_any_file(path, &why);
    }
    in_file = lines.size();
    std::vector<batch_genome> genomes;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (in_shard(i + 1, part))
            genomes.push_back({i + 1, decode_genome(lines.line(i))});
    return genomes;
}

namespace {

bool exists(const std::string& name)
{
    struct stat status;
    return ::stat(name.c_str(), &status) == 0;
}

}  // namespace

std::size_t run_batch(const std::vector<batch_genome>& genomes, const name_template& names,
                      const batch_settings& settings,
                      const std::function<std::string(const batch_genome&, const std::string& name)>& done_file,
                      const std::function<std::optional<std::string>(const batch_genome&, const std::string& name)>& write)
{
    std::optional<progress_bar> bar;
    if (!settings.label.empty())
        bar.emplace(settings.label);
    std::mutex telling;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> failed{0};
    std::size_t finished = 0;
    const auto work = [&] {
        for (std::size_t i; (i = next++) < genomes.size();) {
            const batch_genome& genome = genomes[i];
            const std::string name = names.fill(genome.line, genome.genome);
            std::optional<std::string> failure;
            if (!settings.skip_existing || !exists(done_file(genome, name))) {
                try {
                    failure = write(genome, name);
                } catch (const std::bad_alloc&) {
                    failure = "out of memory";
                }
            }
            const std::lock_guard<std::mutex> lock(telling);
            if (failure) {
                ++failed;
                if (bar)
                    bar->done();
                std::fprintf(stderr, "florama-tool: line %zu: %s\n", genome.line, failure->c_str());
            }
            ++finished;
            if (bar)
                bar->show(static_cast<double>(finished) / static_cast<double>(genomes.size()));
        }
    };
    const std::size_t helpers =
        genomes.empty() ? 0 : std::min<std::size_t>(std::max(settings.workers, 1u), genomes.size()) - 1;
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < helpers; ++k)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    return failed;
}
