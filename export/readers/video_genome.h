// video_genome.h - the genomes of a WebM or MP4 video, in metadata tags.
//
// Florama's videos carry the texts of carried_genomes.h as two tags of the
// container: video_genome_tag the lines (each byte as the character of that
// number, in UTF-8: latin1_to_utf8) and video_exact_genome_tag the exact
// form, when there is one. WebM keeps them as Matroska simple tags, MP4 as
// metadata keys (its "mdta" list); video_file.h writes them.
//
// Reading opens the file through libavformat and reads only the container's
// header and tags (no frame is decoded); a tag longer than
// picture_genome_text_limit (input_limits.h) is refused. libavformat holds a
// tag whole while it reads it, so a hostile file costs at most its own size
// for that moment. A build without video (FLORAMA_VIDEO off) tells such a
// file as a video it cannot read.
#pragma once

#include "export/carried/carried_genomes.h"

#include <cstdio>
#include <optional>
#include <string>

inline constexpr const char* video_genome_tag = "FLORAMA_GENOME";
inline constexpr const char* video_exact_genome_tag = "FLORAMA_GENOME_BASE64";

// The genome texts of the video open in `file` (read from its start): empty
// lines when it holds none; nothing when it is not a readable video or a
// tag is refused, with the reason in `why`.
std::optional<carried_genomes> read_video_genome_texts(std::FILE* file, std::string& why);
