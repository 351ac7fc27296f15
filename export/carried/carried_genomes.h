// carried_genomes.h - the genomes a picture file carries, as text.
//
// Every file Florama writes but a PPM (PNG, SVG, PDF, WebP, GIF, WebM, MP4,
// each frame of a sequence) carries the genomes it shows:
// one for a picture, one per cell, in order, for a contact sheet. They go
// in two texts:
// - `lines`: each genome's line as the S key saves it (genome_line.h),
//   joined by line feeds; what a person reads and copies. A line is never
//   empty and never holds a line feed, carriage return or NUL.
// - `exact`: only when some line would not give its genome back byte for
//   byte (genome_line.h tells which genomes lose bytes) or holds a control
//   character (0x01-0x1F, 0x7F-0x9F) that XML cannot hold and PNG text does
//   not define: every genome in base64 (base64.h), one per line, in the
//   same order. So any bytes come back exactly, NUL and line feed included.
// Formats whose text is Unicode (SVG, PDF) carry the bytes as ISO 8859-1
// characters, byte b as U+00b, which is what PNG text chunks hold.
//
// The names below are the PNG keywords; svg_genome.h, pdf_genome.h,
// webp_genome.h, gif_genome.h and video_genome.h tell where the other
// formats keep the two texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* genome_text_key = "Florama genome";
inline constexpr const char* exact_genome_text_key = "Florama genome (base64)";

struct carried_genomes {
    std::string lines;
    std::optional<std::string> exact;
};

// The texts that carry `genomes` (any bytes each).
carried_genomes carry_genomes(const std::vector<std::string>& genomes);
// The genomes carried: from `exact` when it is there and holds as many well
// formed lines as `lines` has, else each line decoded; nothing when `lines`
// is empty.
std::optional<std::vector<std::string>> genomes_carried(const carried_genomes& carried);

// "Florama VERSION", for the Software / Creator fields.
const char* florama_software();

// The reason a reader gives for a text past picture_genome_text_limit
// (input_limits.h): "refused: " `what` " the 16 MiB a genome text may
// take", `what` saying how it passed ("a chunk is longer than").
std::string genome_text_refusal(std::string_view what);

// Each byte as the Unicode character of that number, in UTF-8.
std::string latin1_to_utf8(std::string_view bytes);
// The bytes back from such UTF-8; nothing when it is not well formed or
// holds a character above U+00FF.
std::optional<std::string> utf8_to_latin1(std::string_view text);
