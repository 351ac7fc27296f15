// rnd2.h - the random source, one for the whole process.
//
// One MT19937 generator (std::mt19937, standard one-word seeding) decides
// everything that shapes a genome. Every draw consumes exactly one 32-bit
// output and scales it by 2^-32; nothing is ever rejected and redrawn, so a
// fixed seed and the same calls always give the same values.
// `shuffle` is the exception: it reorders with the C library's rand(), which
// start-up seeds separately with srand().
// The state is shared and unlocked: any thread may draw, but only one at a
// time, and the order of the draws is the caller's to keep (the gallery
// breeds on a worker thread while the GUI thread draws nothing).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <utility>

void random_seed(std::uint32_t seed);

// The next tempered MT19937 output.
std::uint32_t random_u32();

// floor(r * n / 2^32) of the next output r: in [0, n) for n >= 1, 0 for
// n <= 0.
std::int32_t random_below(std::int32_t n);

// min + floor(r * (max - min + 1) / 2^32) of the next output r. Asserts
// "min <= max".
std::int32_t random_between(std::int32_t min, std::int32_t max);

// The scalings above, for a given raw output r.
std::int32_t scale_below(std::uint32_t r, std::int32_t n);
std::int32_t scale_between(std::uint32_t r, std::int32_t min, std::int32_t max);

// For i = 1 .. n-1: swap element i with element rand() % (i + 1).
// Fewer than two elements: untouched, rand() not called.
template <class Sequence>
void shuffle(Sequence& sequence)
{
    using std::swap;
    const auto n = sequence.size();
    for (decltype(sequence.size()) i = 1; i < n; ++i) {
        const auto j = static_cast<decltype(i)>(std::rand()) % (i + 1);
        swap(sequence[i], sequence[j]);
    }
}
