// make_corpus - the benchmarks' corpus of evolved genomes, on stdout.
//
// Each chain starts from a random genome under its own fixed seed and is
// bred the way the gallery breeds: one parent given twice. Every tenth child
// of a chain is kept, so the corpus holds pictures from early and late in
// an evolution. Same program, same output: bench/corpus.txt is this output.
#include "genome/codec.h"
#include "variation/breed.h"
#include "variation/random_genome.h"
#include "variation/rnd2.h"

#include <cstdio>
#include <string>

int main()
{
    constexpr int chains = 40;
    constexpr int steps = 50;
    constexpr int keep_every = 10;
    for (int chain = 0; chain < chains; ++chain) {
        random_seed(20240 + chain);
        std::string genome = random_genome();
        for (int step = 1; step <= steps; ++step) {
            genome = breed_genome(genome, genome);
            if (step % keep_every == 0)
                std::printf("%s\n", encode_genome(genome).c_str());
        }
    }
}
