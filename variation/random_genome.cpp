/*
 * Builds the genome symbol by symbol; a length of zero or less gives an empty string and makes no
 * draw.
 */
#include "variation/random_genome.h"

#include "genome/alphabet.h"
#include "variation/rnd2.h"

std::string random_genome(int length)
{
    std::string genome;
    for (int i = 0; i < length; ++i)
        genome.push_back(symbol_alphabet[random_below(static_cast<std::int32_t>(symbol_alphabet.size()))]);
    return genome;
}
