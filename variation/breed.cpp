/*
 * Splices two parent strings into one child, then edits that child at random until it changes.
 * Control runs from breed_genome through crossover to mutate, which works on the string in place
 * and sends each edit down the unrestricted path or the one limited to a focus. The only shared
 * state is the process-wide random source, so the number and order of draws are part of the
 * behaviour: adding, dropping or swapping one changes what a given seed breeds.
 */
#include "variation/breed.h"

#include "genome/alphabet.h"
#include "variation/rnd2.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Comparing the two bools accepts a colour symbol under `colour` and any other symbol under
// `shape`.
constexpr bool in_focus(char symbol, mutation_focus focus)
{
    return focus == mutation_focus::everything || is_colour_symbol(symbol) == (focus == mutation_focus::colour);
}

// The symbol alphabet's entries of one focus, repeats kept, in its order.
template <mutation_focus focus>
constexpr auto focus_alphabet()
{
    // Counted in a first pass because the array's size must be a constant; the second pass applies
    // the same test, so it fills the array exactly.
    constexpr std::size_t size = [] {
        std::size_t n = 0;
        for (const char symbol : symbol_alphabet)
            n += in_focus(symbol, focus) ? 1 : 0;
        return n;
    }();
    std::array<char, size> symbols{};
    std::size_t n = 0;
    for (const char symbol : symbol_alphabet)
        if (in_focus(symbol, focus))
            symbols[n++] = symbol;
    return symbols;
}

constexpr auto colour_draws = focus_alphabet<mutation_focus::colour>();
constexpr auto shape_draws = focus_alphabet<mutation_focus::shape>();

char random_symbol() { return symbol_alphabet[random_below(static_cast<std::int32_t>(symbol_alphabet.size()))]; }

// Empty text still costs one draw and gives 0, which is then no valid index, so callers check
// before using it to replace. The clamp keeps a huge size from turning negative in the cast.
std::int32_t random_position(const std::string& text)
{
    return random_below(static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX)));
}

void erase_at(std::string& text, std::int32_t position)
{
    if (!text.empty())
        text.erase(static_cast<std::size_t>(position), 1);
}

// The position of a random symbol of the focus, if the child has one.
std::optional<std::size_t> random_focus_position(const std::string& child, mutation_focus focus)
{
    const auto count = static_cast<std::size_t>(
        std::count_if(child.begin(), child.end(), [focus](char symbol) { return in_focus(symbol, focus); }));
    if (count == 0)
        return std::nullopt;
    // k is below count, so the unbounded loop always returns. The short circuit lowers k on focus
    // symbols only: with k = 1 the first match leaves 0 and the second is returned.
    auto k = static_cast<std::size_t>(random_below(static_cast<std::int32_t>(std::min<std::size_t>(count, INT32_MAX))));
    for (std::size_t i = 0;; ++i)
        if (in_focus(child[i], focus) && k-- == 0)
            return i;
}

char random_focus_symbol(mutation_focus focus)
{
    if (focus == mutation_focus::colour)
        return colour_draws[static_cast<std::size_t>(random_below(static_cast<std::int32_t>(colour_draws.size())))];
    return shape_draws[static_cast<std::size_t>(random_below(static_cast<std::int32_t>(shape_draws.size())))];
}

void focused_edit(std::string& child, mutation_focus focus)
{
    if (child.size() > mutation_length_threshold) {
        const std::optional<std::size_t> position = random_focus_position(child, focus);
        if (position)
            child.erase(*position, 1);
        else
            erase_at(child, random_position(child));
        return;
    }
    switch (random_between(1, 3)) {
    case 1:
        if (const std::optional<std::size_t> position = random_focus_position(child, focus))
            child[*position] = random_focus_symbol(focus);
        break;
    case 2:
        if (const std::optional<std::size_t> position = random_focus_position(child, focus))
            child.erase(*position, 1);
        break;
    default: {
        const char symbol = random_focus_symbol(focus);
        child.insert(static_cast<std::size_t>(random_position(child)), 1, symbol);
        break;
    }
    }
}

void edit(std::string& child)
{
    if (child.size() > mutation_length_threshold) {
        erase_at(child, random_position(child));
        return;
    }
    // Position and symbol go into locals to fix the draw order: position first for a replace,
    // symbol first for an insert. In a single assignment the right side would be evaluated, and
    // drawn, first.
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
        // The position is below the length, so a new symbol never lands after the last one, except
        // in an empty child, where it goes in at 0.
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
    // Rounds down: lengths 5 and 4 give n = 4. As n never exceeds the joined length, every index
    // below stays in range.
    const std::size_t n = (p1.size() + p2.size()) / 2;
    int source = random_between(1, 2);
    std::string child;
    child.reserve(n);
    const auto m = static_cast<std::int32_t>(std::clamp<std::size_t>(n / 2, 1, INT32_MAX));
    for (std::size_t i = 0; i < n; ++i) {
        // Drawn before the copy, even at i = 0, so the first character may already come from the
        // other order.
        if (random_between(1, m) == 1)
            source = 3 - source;
        child.push_back(source == 1 ? joined(p1, p2, i) : joined(p2, p1, i));
    }
    return child;
}

void mutate(std::string& child, int edits, mutation_focus focus)
{
    const std::string reference = child;
    // Edits can cancel out, such as a replace by the same symbol, hence the repeat. `edits` must
    // be at least 1, or the child never differs and the loop never ends.
    do {
        for (int i = 0; i < edits; ++i) {
            if (focus == mutation_focus::everything)
                edit(child);
            else
                focused_edit(child, focus);
        }
    } while (child == reference);
}

// The child is compared with the crossover result, not with the parents, so it can still equal one
// of them.
std::string breed_genome(std::string_view p1, std::string_view p2, int edits, mutation_focus focus)
{
    std::string child = crossover(p1, p2);
    mutate(child, edits, focus);
    return child;
}
