// codec.h - genome text <-> encoded genome ("@" + text-alphabet characters).
//
// The encoded form is what travels on the clipboard and lives in genome
// files: plain capitals and digits that survive any text channel.
#pragma once

#include <string>
#include <string_view>

// "@" for an empty text; the text itself when it already begins with "@";
// otherwise "@" plus one text character per symbol, dropping bytes that are
// not symbols.
std::string encode_genome(std::string_view genome);

// The first 16 distinct bytes of `genome` that encode_genome leaves out, each
// after a space, printable ones as they are and others as \xHH, with " ..."
// when there are more; empty when every byte is a symbol.
std::string bytes_encoding_drops(std::string_view genome);

// A text beginning with "@" is decoded, dropping every byte after the "@"
// that is not a text character (lower case, blanks, CR, NUL...). Anything
// else is already a genome text and comes back unchanged.
std::string decode_genome(std::string_view text);
