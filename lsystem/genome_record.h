// genome_record.h - a genome, its expansion and the box of its picture.
//
// A genome text is an L-system without a separate axiom: every "|"-separated
// piece of two or more bytes is a rule (first byte the symbol, the rest its
// replacement; pieces with the same symbol join in order), and the whole text,
// "|" included, is the start string. `expand` rewrites it in parallel for at
// most 12 generations, stopping early once a generation is empty, holds more
// than 3000 "*" or is longer than 50000 bytes (that generation is kept), then
// runs the turtle's measuring pass to fill the box. These limits and the cap
// below are in input_limits.h.
//
// Any byte string is a valid genome. Memory stays bounded for hostile input:
// - each generation's length is predicted from the symbol counts of the one
//   before (sum of count x replacement length) before it is built; one that
//   would exceed expansion_cap bytes is cut to its first expansion_cap bytes
//   and ends the expansion. No generation that the limits above allow to be
//   built from a genome of up to 1000 bytes comes near the cap (at most
//   50000 x 999 bytes), so those expand exactly;
// - the turtle's branch stack is bounded as told in branch_stack.h.
#pragma once

#include "limits/input_limits.h"
#include "lsystem/heading_cache.h"
#include "lsystem/walk_checkpoints.h"
#include "numeric/extended.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Tag for a record made without its expansion, to be expanded elsewhere
// (on a worker thread, say).
struct unexpanded_t {};
inline constexpr unexpanded_t unexpanded{};

struct genome_record {
    std::string genome;
    std::string expanded;
    extended min_x;
    extended max_x;
    extended min_y;
    extended max_y;
    bool expansion_released = false;
    int generations = 0;     // rewriting generations the last `expand` built
    heading_cache headings;  // the measuring walk's, for the drawing walks
    walk_checkpoints checkpoints;  // the measuring walk's, for drawing walks in parts

    // Takes the genome and expands it at once.
    explicit genome_record(std::string genome);
    // Takes the genome as a record whose expansion is released: a box of
    // zeros until `expand` runs.
    genome_record(std::string genome, unexpanded_t);

    // True when done; false when `abandon` (read between generations, not
    // owned, may be null) was set, which leaves the expansion unfinished and
    // the box unmeasured: such a record is only fit to be thrown away.
    // `cap` stands for expansion_cap (the fuzzers keep expansions small);
    // `generation_cap` for generation_limit (the growth by generations stops
    // earlier: growth_frames.h).
    bool expand(const std::atomic<bool>* abandon = nullptr, std::size_t cap = expansion_cap,
                int generation_cap = generation_limit);
    // Frees the expanded text, the kept headings and checkpoints, once the
    // picture is painted; the box stays.
    // `expand` brings the text back.
    void release_expansion();
};

// Brings a released expansion back for the guard's lifetime and releases it
// again at the end; a record that holds its expansion is left as it is.
// `abandon` is passed on to `expand`.
class held_expansion {
public:
    explicit held_expansion(genome_record& record, const std::atomic<bool>* abandon = nullptr)
        : record_(record), released_(record.expansion_released), complete_(!released_ || record.expand(abandon))
    {
    }
    ~held_expansion()
    {
        if (released_)
            record_.release_expansion();
    }
    held_expansion(const held_expansion&) = delete;
    held_expansion& operator=(const held_expansion&) = delete;

    // False when the expansion was abandoned: the text is unfinished.
    bool complete() const { return complete_; }

private:
    genome_record& record_;
    const bool released_;
    const bool complete_;
};

// The non-empty pieces of text between bytes of `delimiters`, in order.
// The views point into `text`.
std::vector<std::string_view> split(std::string_view text, std::string_view delimiters);
