// gif_genome.h - the genomes of a GIF file, in comment extensions.
//
// Florama's GIFs carry the texts of carried_genomes.h in comment
// extensions, written before the first frame, each beginning with its key
// and a line feed:
//     "Florama genome\n" LINES
//     "Florama genome (base64)\n" EXACT     (when there is one)
// The lines are ISO 8859-1 bytes, as PNG text holds them; GIF comments take
// any bytes but NUL, which neither text holds.
//
// Reading walks the file's blocks (block_walk.h) and passes over the
// frames' data without decoding it. The comments before the first frame
// are the file's; only a file without them is searched up to its trailer.
// A comment that begins with neither key is passed over; one of Florama's
// is refused once it grows past picture_genome_text_limit (input_limits.h),
// before more of it is read.
#pragma once

#include "export/carried/carried_genomes.h"

#include <cstdio>
#include <optional>
#include <string>

struct GifFileType;

// Writes the comments for `genomes` to a GIF being written (after its
// screen descriptor). False when giflib failed.
bool put_gif_genome_comments(GifFileType* gif, const carried_genomes& genomes);

// The genome texts of the GIF open in `file` (read from its start): empty
// lines when it holds none; nothing when it is not a readable GIF or a
// comment is refused, with the reason in `why`.
std::optional<carried_genomes> read_gif_genome_texts(std::FILE* file, std::string& why);
