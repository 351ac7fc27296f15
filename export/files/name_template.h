// name_template.h - file names that number what a batch or a growth writes.
//
// A template is a file name in which these fields are put:
//     %n    the genome's line number in its file (1 for the first line)
//     %0Wn  the same padded with zeros to W digits (W 1 to 9): %04n, 0007
//     %h    a short hash of the genome: the first 12 hex digits of its
//           64-bit FNV-1a hash, the same on every machine
//     %f    the frame's number in a growth (1 for the first); %0Wf padded
//     %%    a percent sign
// Any other "%" is refused, naming what follows it. Only digits and hex
// digits are put in, so whatever bytes a genome holds, the name stays where
// the template puts it: a genome cannot lead a name out of its folder.
//
// Filling a template whose frame is not known yet (a batch of animations
// names each genome's frame sequence first) leaves its %f fields, and its
// "%%", as they were: the result is the template of that sequence.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class name_template {
public:
    // The template `text`; nothing, with the reason in `why`, when a "%"
    // starts no field.
    static std::optional<name_template> parse(std::string_view text, std::string* why = nullptr);

    // Whether some field tells genomes apart (%n or %h), and whether it
    // numbers frames (%f).
    bool names_each_genome() const { return names_each_genome_; }
    bool numbers_frames() const { return numbers_frames_; }

    // The name for the genome of line `line` (1 for the first), and for
    // frame `frame` when it is given (see above when it is not).
    std::string fill(std::size_t line, std::string_view genome, std::optional<int> frame = std::nullopt) const;

private:
    enum class field_kind { text, line, hash, frame };
    struct piece {
        field_kind kind;
        std::string text;  // kind text: the bytes; a field: as written ("%04f")
        int width = 0;     // zero padding, 0: none
    };
    std::vector<piece> pieces_;
    bool names_each_genome_ = false;
    bool numbers_frames_ = false;
};

// The 12 hex digits %h puts in for `genome`.
std::string genome_short_hash(std::string_view genome);
