// alphabet.h - the two alphabets a genome is written in.
//
// symbol_alphabet: the 62 drawing and rewriting symbols as random draws see
// them. Its first 36 bytes are the distinct symbols; the remaining 26 repeat
// every symbol except the digits, so a uniform index over all 62 makes the
// non-digit symbols twice as likely as the digits.
// colour_symbols: the symbols that move the turtle's colour counters; every
// other symbol is a shape symbol.
// text_alphabet: the 36 capital letters and digits of the encoded form; text
// character k stands for symbol k.
#pragma once

#include <array>
#include <string_view>

inline constexpr std::string_view symbol_alphabet =
    "*%$!-+{}()<>[]rgbRGB0123456789|aAOID*%$!-+{}()<>[]rgbRGB|aAOID";
inline constexpr std::string_view colour_symbols = "RGBArgba";
inline constexpr std::string_view text_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
inline constexpr int distinct_symbol_count = 36;

static_assert(symbol_alphabet.size() == 62);
static_assert(text_alphabet.size() == distinct_symbol_count);

constexpr bool is_colour_symbol(char symbol) { return colour_symbols.find(symbol) != std::string_view::npos; }
