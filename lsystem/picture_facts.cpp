/*
 * Sums up a genome record as numbers, then words them as one line of text. The numbers come from
 * the record's texts and from a trial drawing onto a canvas that counts strokes instead of
 * painting, so the default painting budget cuts it where it would cut a real drawing of that size.
 * The record must already be expanded and measured, because the trial relies on the box that
 * measure_picture stores.
 */
#include "lsystem/picture_facts.h"

#include "lsystem/turtle.h"

#include <algorithm>

namespace {

// A canvas that only counts the strokes it is given.
struct stroke_counter {
    std::uint64_t strokes = 0;
    void set_color(int, int, int, int) {}
    void stroke_segment(extended, extended, extended, extended, extended, bool) { ++strokes; }
};

std::string plural(std::uint64_t n, const std::string& word)
{
    // Zero takes the "s" too: "0 rules", "1 rule".
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

picture_facts facts_of(const genome_record& record, int width, int height)
{
    picture_facts facts;
    for (const std::string_view piece : split(record.genome, "|"))
        facts.rules += piece.size() >= 2 ? 1 : 0;
    facts.generations = record.generations;
    const auto stars = static_cast<std::uint64_t>(std::count(record.expanded.begin(), record.expanded.end(), '*'));
    // The first test that holds wins: below the cap, 60000 bytes with 4000 "*" counts as
    // length_limit. If none holds, the default generation_limit stays.
    if (record.expanded.empty() && record.generations > 0)
        facts.end = expansion_end::emptied;
    else if (record.expanded.size() >= expansion_cap)
        facts.end = expansion_end::cap;
    else if (record.expanded.size() > length_limit)
        facts.end = expansion_end::length_limit;
    else if (stars > star_limit)
        facts.end = expansion_end::star_limit;
    else if (record.generations < generation_limit)
        facts.end = expansion_end::emptied;
    facts.draws = fit_picture(record, width, height).has_value();
    if (facts.draws) {
        facts.strokes = stars;
        stroke_counter counter;
        draw_picture(record, width, height, counter);
        // Cannot wrap below zero: each "*" reaches stroke_segment at most once, and the walk ends
        // at the first refusal. With 1000 stars and 940 counted, 60 were left out.
        facts.strokes_left_out = stars - counter.strokes;
    }
    return facts;
}

std::string status_line(const picture_facts& facts)
{
    std::string line = plural(facts.rules, "rule") + "  -  " + plural(static_cast<std::uint64_t>(facts.generations), "generation");
    switch (facts.end) {
    case expansion_end::generation_limit: line += " (the most)"; break;
    case expansion_end::emptied: line += ", then nothing was left"; break;
    case expansion_end::star_limit: line += ", stopped by the " + std::to_string(star_limit) + " \"*\" limit"; break;
    case expansion_end::length_limit: line += ", stopped by the " + std::to_string(length_limit) + "-byte limit"; break;
    case expansion_end::cap: line += ", cut at the expansion cap"; break;
    }
    // Returns before the stroke counts, which facts_of leaves at 0 here.
    if (!facts.draws)
        return line + "  -  draws nothing, so the picture is blank: only \"*\" draws, and a symbol without a rule "
                      "is gone after the first generation, so a \"*\" stays only through a rule that keeps it, \"**\"";
    line += "  -  " + plural(facts.strokes, "stroke");
    if (facts.strokes_left_out > 0)
        line += ", " + std::to_string(facts.strokes_left_out) + " left out by the painting budget";
    return line;
}
