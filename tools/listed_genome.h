// listed_genome.h - a genome as `florama-tool journal` lists it, and back.
//
// The listing keeps every genome whole on one line, in one of two forms told
// apart by the first character:
//   "@..."  the encoded genome, when the encoding carries every byte of it
//           (the readable form of every ordinary genome);
//   other   the escaped genome: bytes 0x20-0x7E as they are, except "\"
//           written "\\", and every other byte (and a leading "@") as \xHH.
// A genome of printable bytes is thus listed as its own raw text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

std::string listed_genome(std::string_view genome);
// The genome a listed field names; nullopt when an escape is malformed.
std::optional<std::string> genome_of_listed(std::string_view field);
