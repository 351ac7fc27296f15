// svg_genome.h - the genomes of an SVG file, in <metadata> elements.
//
// Right after the <svg> start tag:
//     <metadata id="florama-genome">LINES</metadata>
//     <metadata id="florama-genome-base64">EXACT</metadata>   (when there is one)
// (carried_genomes.h). The lines are ISO 8859-1 characters in UTF-8 with
// "&", "<" and ">" escaped; a control character, which XML cannot hold,
// is written as U+FFFD, and then the exact form is always there.
//
// Reading parses only these elements: it looks for the first within
// svg_search_bound bytes of the file's start and reads each element's text
// as it is unescaped, refusing it once it passes picture_genome_text_limit
// (input_limits.h) bytes: the file is never held, only the text.
#pragma once

#include "export/carried/carried_genomes.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The elements that carry `genomes`, each on a line of its own.
std::string svg_genome_metadata(const carried_genomes& genomes);
// Where the <svg ...> start tag in `head` ends (just past its ">"); npos
// while `head` does not hold all of it.
std::size_t svg_start_tag_end(std::string_view head);

// The genome texts of the SVG open in `file`: empty lines when it holds none;
// nothing when it cannot be read, with the reason in `why`.
std::optional<carried_genomes> read_svg_genome_texts(std::FILE* file, std::string& why);
