// picture_facts.h - what a genome's expansion and drawing came to, in words.
//
// For a record whose expansion is held (genome_record.h), drawn at
// width x height: its rules (pieces of two or more bytes), the generations
// built and why the expansion stopped, the strokes the turtle met and how
// many the painting budget (painting_budget.h) left out. `status_line` puts
// them in one line, as the genome editor shows them; a picture that draws
// nothing says why.
#pragma once

#include "lsystem/genome_record.h"

#include <cstdint>
#include <string>

enum class expansion_end {
    generation_limit,  // all 12 generations were built
    emptied,           // a generation was empty: no symbol had a rule
    star_limit,        // a generation held more than 3000 "*"
    length_limit,      // a generation was longer than 50000 bytes
    cap,               // a generation was cut to the expansion cap
};

struct picture_facts {
    std::size_t rules = 0;
    int generations = 0;
    expansion_end end = expansion_end::generation_limit;
    bool draws = false;        // the picture has a box to fit: some "*" draws
    std::uint64_t strokes = 0;  // the "*" of the expanded text
    std::uint64_t strokes_left_out = 0;  // by the painting budget
};

picture_facts facts_of(const genome_record& record, int width, int height);
std::string status_line(const picture_facts& facts);
