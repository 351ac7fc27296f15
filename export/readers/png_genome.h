// png_genome.h - the genomes of a PNG file, in its text chunks.
//
// Writing: "Florama genome" holds the lines and, when there is one, "Florama
// genome (base64)" the exact form (carried_genomes.h); "Software" names
// Florama. tEXt chunks hold ISO 8859-1 text, byte for byte, which is what
// both texts are; one over a few KiB goes in a zTXt chunk (the same text,
// deflated) instead. They are written before the pixels.
//
// Reading walks the chunks itself (libpng finds the texts after the pixels
// only by inflating the pixels) and reads only Florama's text chunks
// (tEXt, zTXt, iTXt): every other chunk is seeked over from its declared
// length, the pixels included, and a text chunk with another keyword after
// its keyword. The texts before the pixels are the file's; only a file
// without them is searched up to its IEND. A Florama text chunk longer than
// picture_genome_text_limit (input_limits.h) is refused from its declared
// length, before it is read, and a compressed one once it inflates past the
// limit; one whose CRC is wrong is dropped, as libpng drops it.
#pragma once

#include "export/carried/carried_genomes.h"

#include <cstdio>
#include <optional>
#include <string>

struct png_struct_def;
struct png_info_def;

// Adds the text chunks for `genomes` to a PNG about to be written (before
// png_write_info).
void set_png_genome_texts(png_struct_def* png, png_info_def* info, const carried_genomes& genomes);

// The genome texts of the PNG open in `file` (read from its start): empty
// lines when it holds none; nothing when it cannot be read as a PNG or a
// chunk is refused, with the reason in `why`.
std::optional<carried_genomes> read_png_genome_texts(std::FILE* file, std::string& why);
