/*
 * Checks crossover and mutation by seeding the shared generator and then breeding, so each run
 * repeats exactly. Some tests check only bounds that hold for any draw; the replay goes further
 * and follows the generator draw by draw. Any change to the number or order of draws in
 * breed_genome therefore breaks the replay, even if the children remain valid.
 */
#include "genome/alphabet.h"
#include "variation/breed.h"
#include "variation/rnd2.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

TEST(Breed, EmptyParentsGiveOneOrTwoSymbols)
{
    random_seed(1);
    for (int i = 0; i < 200; ++i) {
        const std::string child = breed_genome("", "");
        EXPECT_GE(child.size(), 1u);
        EXPECT_LE(child.size(), 2u);
    }
}

TEST(Breed, LongParentLosesTwoSymbols)
{
    random_seed(2);
    // At 514 symbols the first deletion leaves 513, which must still be above the threshold for
    // the second edit to be a deletion too.
    for (std::size_t length : {514u, 600u, 5000u}) {
        const std::string parent(length, '*');
        EXPECT_EQ(breed_genome(parent, parent).size(), length - 2);
    }
}

TEST(Breed, OneParentTwiceReproducesItBeforeMutation)
{
    random_seed(3);
    const std::string parent = "r*|*[+*]{}<>AOID0123";
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(crossover(parent, parent), parent);
    // Crossover of a parent with itself changes nothing, so any difference here comes from
    // mutation, which must go on until the child differs.
    random_seed(3);
    for (int i = 0; i < 200; ++i)
        EXPECT_NE(breed_genome(parent, parent), parent);
}

TEST(Breed, CrossoverTakesEachCharacterFromOneSource)
{
    random_seed(4);
    const std::string p1 = "abc", p2 = "DEFGH";
    // The child has the mean length, (3 + 5) / 2 = 4. Each source is one parent followed by the
    // other, so the shorter parent never runs out: at position 3 the choice is between 'D' from
    // "abcDEFGH" and 'G' from "DEFGHabc".
    const std::string s1 = p1 + p2, s2 = p2 + p1;
    for (int i = 0; i < 100; ++i) {
        const std::string child = crossover(p1, p2);
        ASSERT_EQ(child.size(), 4u);
        for (std::size_t k = 0; k < child.size(); ++k)
            EXPECT_TRUE(child[k] == s1[k] || child[k] == s2[k]);
    }
}

// Replays the documented draw order against the reference generator.
std::string replay_breed_of_one_parent(const std::string& parent, std::uint32_t seed, int edits)
{
    std::mt19937 reference(seed);
    const auto next = [&] { return static_cast<std::uint32_t>(reference()); };
    // With one parent given twice these draws cannot change the child, but they still advance the
    // generator and must be skipped.
    reference.discard(1 + parent.size());  // starting source, one switch draw per position
    std::string child = parent;
    // Edits can cancel out, such as an insertion deleted again; another pass then runs on with the
    // next draws, not from the seed.
    do {
        for (int e = 0; e < edits; ++e) {
            const auto length = static_cast<std::int32_t>(child.size());
            // Above the threshold the kind is not drawn at all, so a deletion there uses one draw
            // instead of two. The length is looked at before each edit, so a child can cross the
            // threshold within a pass.
            const int kind = child.size() > mutation_length_threshold ? 2 : scale_between(next(), 1, 3);
            if (kind == 1) {
                const auto position = static_cast<std::size_t>(scale_below(next(), length));
                const char symbol = symbol_alphabet[scale_below(next(), 62)];
                // On an empty child the edit does nothing, yet its draws above are already spent,
                // which keeps later draws in step.
                if (!child.empty())
                    child[position] = symbol;
            } else if (kind == 2) {
                const auto position = static_cast<std::size_t>(scale_below(next(), length));
                if (!child.empty())
                    child.erase(position, 1);
            } else {
                // Here the symbol is drawn before the position, the reverse of a replacement;
                // swapping the two lines would break the match.
                const char symbol = symbol_alphabet[scale_below(next(), 62)];
                child.insert(static_cast<std::size_t>(scale_below(next(), length)), 1, symbol);
            }
        }
    } while (child == parent);
    return child;
}

TEST(Breed, DrawOrderForOneParentGivenTwice)
{
    const std::string parents[] = {"", "*", "*+*", "r*|*[+*]", std::string(512, '+'), std::string(513, '{'),
                                   std::string(700, '*')};
    for (const std::string& parent : parents)
        for (std::uint32_t seed : {5u, 6u, 7u, 8u}) {
            // Seeded again before every call, since the previous one has moved the shared
            // generator on.
            random_seed(seed);
            EXPECT_EQ(breed_genome(parent, parent), replay_breed_of_one_parent(parent, seed, default_edits_per_pass))
                << parent.size() << " " << seed;
            for (int edits : {min_edits_per_pass, 5, max_edits_per_pass}) {
                random_seed(seed);
                EXPECT_EQ(breed_genome(parent, parent, edits), replay_breed_of_one_parent(parent, seed, edits))
                    << parent.size() << " " << seed << " " << edits;
            }
        }
}

TEST(Breed, SingleSymbolParentKeepsRunning)
{
    random_seed(6);
    for (int i = 0; i < 100; ++i) {
        const std::string child = breed_genome("*", "*");
        EXPECT_NE(child, "*");
        // One symbol and at most two insertions in the pass that returns give three.
        EXPECT_LE(child.size(), 3u);
    }
}

// The symbols of `text` that a focus leaves alone, in order.
std::string kept_by_focus(const std::string& text, mutation_focus focus)
{
    std::string kept;
    for (const char symbol : text)
        if (is_colour_symbol(symbol) != (focus == mutation_focus::colour))
            kept += symbol;
    return kept;
}

TEST(Breed, FocusEditsOnlyItsSymbols)
{
    const std::string parents[] = {"", "*", "RGBA", "r*|*[+*]", "*|*+*R[-*g*]B", "A*|*[+b*][-*a]{r<*>}G",
                                   std::string(300, '*') + "rgb", std::string(513, 'R'), std::string(600, '*'),
                                   std::string(530, '*') + std::string(80, 'g')};
    for (const mutation_focus focus : {mutation_focus::colour, mutation_focus::shape})
        for (const std::string& parent : parents)
            for (const int edits : {min_edits_per_pass, default_edits_per_pass, max_edits_per_pass}) {
                // Mixing length and edit count gives the combinations different seeds while
                // keeping each one repeatable.
                random_seed(static_cast<std::uint32_t>(parent.size() * 64 + static_cast<std::size_t>(edits)));
                for (int i = 0; i < 30; ++i) {
                    const std::string child = breed_genome(parent, parent, edits, focus);
                    EXPECT_NE(child, parent);
                    // True for a parent over the threshold with no symbol of the focus. Its forced
                    // deletions have to take other symbols, so the comparison of kept symbols is
                    // skipped for it.
                    const bool long_without_focus = parent.size() > mutation_length_threshold &&
                                                    kept_by_focus(parent, focus).size() == parent.size();
                    // Starting at threshold + edits, the length before the last edit is still
                    // threshold + 1, so every edit of the pass is a deletion. A parent closer to
                    // the threshold could drop to it and then grow again.
                    if (parent.size() >= mutation_length_threshold + static_cast<std::size_t>(edits)) {
                        EXPECT_LT(child.size(), parent.size());
                    }
                    if (!long_without_focus) {
                        EXPECT_EQ(kept_by_focus(child, focus), kept_by_focus(parent, focus))
                            << static_cast<int>(focus) << " " << parent << " " << edits;
                    }
                }
            }
}
