/*
 * Finds an outside rasteriser, writes the traces it reads and collects its timings. Files carry
 * the data both ways: a trace goes in by name, and the program's output is captured in a temporary
 * file, parsed and removed. Failures come back as an empty string, false or nothing, so a caller
 * can go on without the peer.
 */
#include "bench/top_peer.h"

#include "bench/child_process.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

std::string top_peer_location()
{
    // A variable set to nothing still counts as named; top_peer_program then reports no peer
    // instead of trying the default place.
    if (const char* named = std::getenv("FLORAMA_TOP_PEER"))
        return named;
    return FLORAMA_SOURCE_DIR "/../shared/peers/blend2d-paint";
}

std::string top_peer_program()
{
    const std::string path = top_peer_location();
    return !path.empty() && access(path.c_str(), X_OK) == 0 ? path : "";
}

bool write_trace(const stroke_list& list, const std::string& path)
{
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out)
        return false;
    // %a writes a double in hexadecimal without rounding, 0.5 as 0x1p-1, so the coordinates
    // survive the trip through text.
    for (const bench_stroke& s : list.strokes)
        std::fprintf(out, "%d %d %d %d %a %a %a %a %a %s\n", s.r, s.g, s.b, s.a, s.x0, s.y0, s.x1, s.y1, s.thickness,
                     s.round ? "round" : "flat");
    return std::fclose(out) == 0;
}

bool write_genome_trace(const std::string& genome, int size, const std::string& path)
{
    const std::string genome_file = temporary_path(".trace_genome");
    // The unnamed stream is closed at the end of this statement, so the whole genome is in the
    // file before the tool opens it.
    std::ofstream(genome_file, std::ios::binary) << genome;
    const std::string size_text = std::to_string(size) + "x" + std::to_string(size);
    const bool written = run_program({FLORAMA_TOOL, "trace", "--size", size_text, "--file", genome_file}, path);
    std::remove(genome_file.c_str());
    return written;
}

std::optional<top_peer_times> run_top_peer(const std::string& program, const std::string& trace_file, int width,
                                           int height, int repetitions, unsigned threads)
{
    const std::string answer = temporary_path(".peer_times");
    // The peer inherits this process's environment; nothing else reads it.
    setenv("PEER_B2D_THREADS", std::to_string(threads).c_str(), 1);
    const bool ran = run_program({program, trace_file, std::to_string(width), std::to_string(height),
                                  std::to_string(repetitions)},
                                 answer);
    unsetenv("PEER_B2D_THREADS");
    top_peer_times times;
    std::ifstream in(answer);
    // A failed run is not parsed, and all three figures must read for the times to count.
    const bool read = ran && in >> times.single_ms >> times.multi_ms >> times.strokes;
    std::remove(answer.c_str());
    return read ? std::optional<top_peer_times>(times) : std::nullopt;
}
