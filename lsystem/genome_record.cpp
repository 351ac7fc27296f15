/*
 * Expands a genome by rewriting: its text is both the starting string and the rule list, cut at
 * "|". Each generation is forecast from byte counts first, so its buffer is allocated once at the
 * final size. The result is swapped in and rewritten again until a limit is met, and then the
 * picture is measured.
 */
#include "lsystem/genome_record.h"

#include "lsystem/turtle.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Replacement texts stored back to back with slack after the last one, so a
// short replacement can be copied with one fixed-size block move.
constexpr std::size_t copy_block = 16;

class rule_table {
public:
    explicit rule_table(std::string_view genome)
    {
        // Pieces with the same first byte are joined in order: "Fab|Fc" makes F become "abc". A
        // byte without a replacement, "|" included, keeps length 0 and vanishes when rewritten.
        std::array<std::string, 256> joined;
        for (std::string_view piece : split(genome, "|"))
            if (piece.size() >= 2)
                joined[static_cast<unsigned char>(piece[0])].append(piece.substr(1));
        for (int symbol = 0; symbol < 256; ++symbol) {
            offset_[symbol] = storage_.size();
            length_[symbol] = joined[symbol].size();
            stars_[symbol] = static_cast<std::uint64_t>(std::count(joined[symbol].begin(), joined[symbol].end(), '*'));
            storage_ += joined[symbol];
        }
        // Keeps a 16-byte copy of the last text, or of an empty one, inside the storage.
        storage_.append(copy_block, '\0');
    }

    std::size_t length(unsigned char symbol) const { return length_[symbol]; }
    std::uint64_t stars(unsigned char symbol) const { return stars_[symbol]; }
    const char* text(unsigned char symbol) const { return storage_.data() + offset_[symbol]; }

private:
    std::string storage_;
    std::array<std::size_t, 256> offset_{};
    std::array<std::size_t, 256> length_{};
    std::array<std::uint64_t, 256> stars_{};
};

struct generation_forecast {
    std::uint64_t length = 0;  // saturates at UINT64_MAX
    std::uint64_t stars = 0;
};

std::uint64_t saturating_mul_add(std::uint64_t sum, std::uint64_t a, std::uint64_t b)
{
    // The largest product plus sum still fits 128 bits, so the comparison sees the true value.
    unsigned __int128 wide = static_cast<unsigned __int128>(a) * b + sum;
    return wide > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(wide);
}

// Sums count times replacement length over the symbols, writing nothing: five A of length 2 and
// three B of length 1 give 13.
generation_forecast forecast(std::string_view current, const rule_table& rules)
{
    // Four tables, so that a run of one symbol (the usual case) does not
    // wait on its own counter's store before every increment.
    std::array<std::array<std::uint64_t, 256>, 4> partial{};
    const auto* bytes = reinterpret_cast<const unsigned char*>(current.data());
    std::size_t i = 0;
    for (; i + 4 <= current.size(); i += 4) {
        ++partial[0][bytes[i]];
        ++partial[1][bytes[i + 1]];
        ++partial[2][bytes[i + 2]];
        ++partial[3][bytes[i + 3]];
    }
    for (; i < current.size(); ++i)
        ++partial[0][bytes[i]];
    std::array<std::uint64_t, 256> counts{};
    for (int symbol = 0; symbol < 256; ++symbol)
        counts[symbol] = partial[0][symbol] + partial[1][symbol] + partial[2][symbol] + partial[3][symbol];
    generation_forecast next;
    for (int symbol = 0; symbol < 256; ++symbol) {
        next.length = saturating_mul_add(next.length, counts[symbol], rules.length(symbol));
        next.stars = saturating_mul_add(next.stars, counts[symbol], rules.stars(symbol));
    }
    return next;
}

// Writes the rewrite of `current` into `out`, which holds `length` bytes plus
// copy_block bytes of slack, exactly the predicted size.
void rewrite_exact(std::string_view current, const rule_table& rules, char* out)
{
    // A short copy writes 16 bytes but advances by n: the next copy overwrites the excess, and the
    // last one spills into the slack.
    for (unsigned char byte : current) {
        const std::size_t n = rules.length(byte);
        if (n <= copy_block)
            std::memcpy(out, rules.text(byte), copy_block);
        else
            std::memcpy(out, rules.text(byte), n);
        out += n;
    }
}

// The first `length` bytes of the rewrite of `current`.
void rewrite_prefix(std::string_view current, const rule_table& rules, char* out, std::size_t length)
{
    for (unsigned char byte : current) {
        // A replacement that straddles the limit is cut: with 3 bytes left, a 5-byte one gives its
        // first 3.
        const std::size_t n = std::min(rules.length(byte), length);
        std::memcpy(out, rules.text(byte), n);
        out += n;
        length -= n;
        if (length == 0)
            return;
    }
}

}  // namespace

// Pieces are views into text, which must outlive them, and are never empty: "||a|b" cut at "|"
// gives "a" and "b".
std::vector<std::string_view> split(std::string_view text, std::string_view delimiters)
{
    std::vector<std::string_view> pieces;
    std::size_t start = text.find_first_not_of(delimiters);
    while (start != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(delimiters, start), text.size());
        pieces.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(delimiters, end);
    }
    return pieces;
}

genome_record::genome_record(std::string text) : genome(std::move(text)), min_x(0), max_x(0), min_y(0), max_y(0)
{
    expand();
}

genome_record::genome_record(std::string text, unexpanded_t)
    : genome(std::move(text)), min_x(0), max_x(0), min_y(0), max_y(0), expansion_released(true)
{
}

// Returns false when abandon is found set after a generation that met no limit; expanded then
// holds that generation and the picture is not measured.
bool genome_record::expand(const std::atomic<bool>* abandon, std::size_t cap, int generation_cap)
{
    const rule_table rules(genome);
    expanded = genome;
    expansion_released = false;
    generations = 0;
    std::string next;
    for (int generation = 1; generation <= generation_cap && !expanded.empty(); ++generation) {
        const generation_forecast predicted = forecast(expanded, rules);
        const bool cut = predicted.length > cap;
        const std::size_t length = cut ? cap : static_cast<std::size_t>(predicted.length);
        next.assign(length + copy_block, '\0');
        if (cut)
            rewrite_prefix(expanded, rules, next.data(), length);
        else
            rewrite_exact(expanded, rules, next.data());
        next.resize(length);
        expanded.swap(next);
        // Frees the previous generation before the next buffer is allocated; clear would keep its
        // capacity.
        std::string().swap(next);
        generations = generation;

        // The forecast counts the stars of the whole rewrite, so a cut text is recounted.
        const std::uint64_t stars = cut ? static_cast<std::uint64_t>(std::count(expanded.begin(), expanded.end(), '*'))
                                        : predicted.stars;
        // Tested after the swap, so the generation that passes a limit is kept as the last: 3000
        // stars go on, 3001 stop.
        if (expanded.empty() || cut || stars > star_limit || expanded.size() > length_limit)
            break;
        if (abandon && abandon->load(std::memory_order_relaxed))
            return false;
    }
    measure_picture(*this);
    return true;
}

void genome_record::release_expansion()
{
    std::string().swap(expanded);
    headings.clear();
    checkpoints.clear();
    expansion_released = true;
}
