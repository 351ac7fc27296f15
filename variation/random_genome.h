// random_genome.h - a genome of random symbols.
#pragma once

#include <string>

inline constexpr int random_genome_length = 256;

// `length` symbols, each symbol_alphabet[random_below(62)], one draw apiece.
std::string random_genome(int length = random_genome_length);
