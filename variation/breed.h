// breed.h - making a child genome from two parents.
//
// Crossover walks n = (|p1| + |p2|) / 2 positions over s1 = p1 p2 and
// s2 = p2 p1, starting on a random one of the two and switching with
// probability 1/m (m = n / 2) before each character. Mutation then makes
// passes of `edits` edits (2 unless asked otherwise, at most 64: replace,
// delete or insert a random symbol; only deletes while the child is longer
// than 512) until a pass leaves the child different from the crossover
// result. Every choice is a draw of the random source, in a fixed order, so a
// seed fixes the child.
//
// The mutation's focus narrows what its edits touch. `everything` is the
// mutation above, draw for draw. The other two edit only the symbols of the
// focus, colour symbols (alphabet.h) for `colour` and every other symbol for
// `shape`, so the child keeps the rest of the text, in order:
//   - a child longer than 512 loses a symbol of the focus: the k-th of its
//     c such symbols, k = random_below(c); one with none of them loses any
//     symbol, as without a focus (the length still only shrinks there);
//   - otherwise the kind is drawn as ever; a replace gives the k-th symbol
//     of the focus (k drawn as above) a symbol drawn from the alphabet's
//     symbols of the focus (with their repeats); a delete removes the k-th;
//     an insert draws a symbol of the focus, then its place below the length
//     as ever. A replace or delete with no symbol of the focus to act on
//     does nothing, drawing nothing more.
// Passes still repeat until the child differs.
//
// With n = 1 (parents' lengths summing to 2 or 3) the switch range would be
// empty; it is taken as 1..1 there, so the one position always switches and
// still makes its one draw.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr int default_edits_per_pass = 2;
inline constexpr int min_edits_per_pass = 1;
inline constexpr int max_edits_per_pass = 64;
inline constexpr std::size_t mutation_length_threshold = 512;

enum class mutation_focus { everything, colour, shape };

std::string crossover(std::string_view p1, std::string_view p2);
// Changes `child` in place, `edits` (1..64) edits a pass, until it differs
// from what it was.
void mutate(std::string& child, int edits = default_edits_per_pass,
            mutation_focus focus = mutation_focus::everything);
// The child text: crossover then mutation.
std::string breed_genome(std::string_view p1, std::string_view p2, int edits = default_edits_per_pass,
                         mutation_focus focus = mutation_focus::everything);
