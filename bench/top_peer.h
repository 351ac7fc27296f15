// top_peer.h - the top rasteriser, an outside program, as a peer.
//
// blend2d-paint (a JIT-compiled rasteriser's driver) reads a trace file,
// the lines "r g b a x0 y0 x1 y1 thickness round|flat" that florama-tool
// trace prints, paints every stroke over a white raster with one thread and
// with several (two unless PEER_B2D_THREADS says), and prints the best of
// REPS paintings of each, painting only.
// It lives beside the project, in ../shared/peers/, unless the environment
// variable FLORAMA_TOP_PEER names another file. Nothing needs it: when it
// is absent, the bench leaves its rows out and says so.
#pragma once

#include "bench/workloads.h"

#include <cstddef>
#include <optional>
#include <string>

struct top_peer_times {
    double single_ms = 0, multi_ms = 0;  // best painting with one thread, with `threads`
    std::size_t strokes = 0;             // how many it read
};

// The peer's program, or an empty string when there is no executable there.
std::string top_peer_program();

// Where the peer is looked for: FLORAMA_TOP_PEER, or the shared peers folder.
std::string top_peer_location();

// Writes `list` as a trace file (exact hex figures); false if it cannot.
bool write_trace(const stroke_list& list, const std::string& path);

// Writes florama-tool trace's output for `genome` in a size x size cell.
bool write_genome_trace(const std::string& genome, int size, const std::string& path);

// Runs the peer on a trace file, its multi-thread painting on `threads`
// threads (PEER_B2D_THREADS); nothing when it fails or prints otherwise.
std::optional<top_peer_times> run_top_peer(const std::string& program, const std::string& trace_file, int width,
                                           int height, int repetitions, unsigned threads);
