/*
 * Makes a child by mixing two parents character by character, then editing the mix until it
 * differs. All choices draw from the shared generator, so adding, dropping or reordering a draw
 * changes what a given seed breeds.
 */
#include "variation/breed.h"

#include "genome/alphabet.h"
#include "variation/rnd2.h"

#include <algorithm>

namespace {

char random_symbol() { return symbol_alphabet[random_below(static_cast<std::int32_t>(symbol_alphabet.size()))]; }

std::int32_t random_position(const std::string& text)
{
    // For empty text this still uses up one draw and returns 0.
    return random_below(static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX)));
}

void erase_at(std::string& text, std::int32_t position)
{
    if (!text.empty())
        text.erase(static_cast<std::size_t>(position), 1);
}

void edit(std::string& child)
{
    // Tested before each edit, not once a pass: at 513 characters this edit deletes, and at 512
    // the next may insert again.
    if (child.size() > mutation_length_threshold) {
        erase_at(child, random_position(child));
        return;
    }
    switch (random_between(1, 3)) {
    case 1: {
        const std::int32_t position = random_position(child);
        const char symbol = random_symbol();
        if (!child.empty())
            child[static_cast<std::size_t>(position)] = symbol;
        break;
    }
    case 2:
        erase_at(child, random_position(child));
        break;
    default: {
        const char symbol = random_symbol();
        // The position is below the current length, so a new symbol lands before an existing one
        // and is appended only to an empty child.
        child.insert(static_cast<std::size_t>(random_position(child)), 1, symbol);
        break;
    }
    }
}

}  // namespace

std::string crossover(std::string_view p1, std::string_view p2)
{
    // s1 = p1 p2 and s2 = p2 p1, read in place: a genome can be 128 MiB.
    const auto joined = [](std::string_view a, std::string_view b, std::size_t i) {
        return i < a.size() ? a[i] : b[i - a.size()];
    };
    const std::size_t n = (p1.size() + p2.size()) / 2;
    int source = random_between(1, 2);
    std::string child;
    child.reserve(n);
    // With n = 6, m is 3, so each position switches source with a chance of about one in three.
    const auto m = static_cast<std::int32_t>(std::clamp<std::size_t>(n / 2, 1, INT32_MAX));
    for (std::size_t i = 0; i < n; ++i) {
        if (random_between(1, m) == 1)
            source = 3 - source;
        child.push_back(source == 1 ? joined(p1, p2, i) : joined(p2, p1, i));
    }
    return child;
}

void mutate(std::string& child, int edits)
{
    // Passes pile up on the child rather than restarting from this copy. edits must be at least 1,
    // since an empty pass would never end the loop.
    const std::string reference = child;
    do {
        for (int i = 0; i < edits; ++i)
            edit(child);
    } while (child == reference);
}

std::string breed_genome(std::string_view p1, std::string_view p2, int edits)
{
    std::string child = crossover(p1, p2);
    mutate(child, edits);
    return child;
}
