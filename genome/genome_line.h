// genome_line.h - the one line of text a genome leaves the program as.
//
// Copying (key C) and saving (keys S and I) write a genome as one line that
// a paste and the genome file's reader turn back into the same genome:
// - a genome made only of symbols goes out encoded ("@" + capitals and
//   digits), the form that survives any text channel;
// - any other genome goes out as its raw text, which the readers take byte
//   for byte, since it does not begin with "@";
// - unless that raw text would not survive as one line: it holds a line
//   feed, a carriage return or a NUL, or begins with "@". Then it goes out
//   encoded as always (see codec.h; one beginning with "@" stays as it is,
//   less those three bytes, which its decoding ignores) and `loss` tells
//   the user what reading it back will miss.
// The empty genome goes out as "@": an empty line would end a genome file.
#pragma once

#include <string>
#include <string_view>

struct genome_line {
    std::string text;  // the line, without a line feed
    // How the genome went out and what it lost, to follow "genome copied" or
    // "genome saved"; empty when nothing is lost.
    std::string loss;
};

// The line for `genome` (any bytes, any length).
genome_line line_for_genome(std::string_view genome);
