// webp_genome.h - the genomes of a WebP file, in chunks of their own.
//
// A WebP file is a RIFF container: "RIFF", its length, "WEBP", then chunks
// (a four-letter name, a 32-bit little-endian length, the bytes, one pad
// byte after an odd length). Florama adds one chunk, which readers of WebP
// pass over as an unknown one (libwebp's mux keeps only one unknown chunk):
//     "FLGN"  the lines, ISO 8859-1 bytes as PNG text holds them, and, when
//             there is an exact form (carried_genomes.h), a NUL and that
//             form: a line never holds a NUL.
// It is set through libwebp's mux (webp_animation.h).
//
// Reading walks the chunk headers and passes over every other chunk
// (block_walk.h), so the frames are never read. A Florama chunk longer than
// twice picture_genome_text_limit (input_limits.h) and the NUL is refused
// from its declared length, before it is read, and one whose lines or exact
// form alone pass the limit as soon as that shows, before the rest is read.
#pragma once

#include "export/carried/carried_genomes.h"

#include <cstdio>
#include <optional>
#include <string>

inline constexpr char webp_genome_chunk[5] = "FLGN";

// The chunk's bytes for `genomes`.
std::string webp_genome_chunk_bytes(const carried_genomes& genomes);

// The genome texts of the WebP open in `file` (read from its start): empty
// lines when it holds none; nothing when it is not a readable WebP or a
// chunk is refused, with the reason in `why`.
std::optional<carried_genomes> read_webp_genome_texts(std::FILE* file, std::string& why);
