// batch.h - every genome of a genome file written to a file of its own.
//
// florama-tool's render and animate take `--each FILE`: the genomes of FILE
// (read as the gallery reads a genome file: lines up to the first empty one,
// "@" lines decoded; a picture file gives the genomes it carries; "-" reads
// a genome file from standard input), in file order, each numbered by its
// line (1 for the first). Each is written to the name its output template
// gives it (name_template.h).
//
// Shards: `--shard K/N` (1 <= K <= N) takes only the lines whose number i
// has (i - 1) mod N = K - 1, the K-th of every N lines, numbered as in the
// whole file. N runs with K = 1 .. N, on one machine or many, write exactly
// the files of one run: the same names and, pictures being the same on
// every machine, the same bytes.
//
// The genomes are painted on every core: small raster pictures one a core
// at once, larger pictures and vector files one at a time on all cores.
// A genome whose file cannot be written is named on standard error and the
// others go on; `--skip-existing` leaves alone every file already there.
// A progress bar counts the files when standard error is a terminal.
#pragma once

#include "export/files/name_template.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct shard {
    unsigned index = 1;  // K, 1 .. count
    unsigned count = 1;  // N
};

// "K/N"; nothing, with the reason in `why`, for anything else.
std::optional<shard> parse_shard(std::string_view text, std::string& why);
bool in_shard(std::size_t line, const shard& part);

struct batch_genome {
    std::size_t line;  // 1 for the file's first
    std::string genome;
};

// The genomes of `path` ("-": standard input) in `part`, in file order,
// and in `in_file` how many the whole file holds; `why` tells why nothing
// could be read (cleared otherwise).
std::vector<batch_genome> batch_genomes(const std::string& path, const shard& part, std::size_t& in_file,
                                        std::string& why);

struct batch_settings {
    std::string label;           // the progress bar's ("render"); empty: no bar
    unsigned workers = 1;         // genomes painted at once
    bool skip_existing = false;
};

// Writes each genome: `done_file` names the file whose presence means the
// genome was written (for a frame sequence, its last frame), `write` writes
// it to `name` and returns nothing, or what failed ("cannot write NAME:
// reason"). Returns how many failed; each failure is told on standard error
// with its line number as it happens.
std::size_t run_batch(const std::vector<batch_genome>& genomes, const name_template& names,
                      const batch_settings& settings,
                      const std::function<std::string(const batch_genome&, const std::string& name)>& done_file,
                      const std::function<std::optional<std::string>(const batch_genome&, const std::string& name)>& write);
