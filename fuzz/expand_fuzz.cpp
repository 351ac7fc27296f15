// expand_fuzz.cpp - expanding any genome and measuring its picture.
//
// The record's expansion runs the whole road a new genome takes before it
// is drawn: rule table, up to twelve generations, the turtle's measuring
// pass. So that no input takes long, the expansion is cut at 64 bytes per
// input byte instead of expansion_cap: the same code with a smaller bound,
// so the cut comes up often (length_limit then never ends an expansion: the
// expansion tests cover it).
// Beyond not crashing, the expansion must stay under its cap, expanding the
// same text twice must give the same result (a cell and its zoom copy show
// one picture), and on each axis the box either keeps its start values
// (nothing painted there) or holds every painted point, so its minimum never
// passes its maximum.
#include "fuzz/fuzz_target.h"
#include "lsystem/genome_record.h"

#include <string>

namespace {

genome_record expanded_record(const std::string& genome, std::size_t cap)
{
    genome_record record(genome, unexpanded);
    record.expand(nullptr, cap);
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string genome(reinterpret_cast<const char*>(data), size);
    const std::size_t cap = 64 * size;
    const genome_record record = expanded_record(genome, cap);
    fuzz_require(record.expanded.size() <= cap, "an expansion stays within its cap");
    const auto axis_is_sound = [](long double min, long double max) {
        const bool untouched = min == 1e300 && max == -1e300;
        return untouched || !(min > max);
    };
    fuzz_require(axis_is_sound(record.min_x, record.max_x) && axis_is_sound(record.min_y, record.max_y),
                 "a widened box has its minimum at or below its maximum");
    const genome_record again = expanded_record(genome, cap);
    fuzz_require(again.expanded == record.expanded, "the same genome expands to the same text");
    const auto same_bits = [](long double a, long double b) { return a == b || (a != a && b != b); };
    fuzz_require(same_bits(again.min_x, record.min_x) && same_bits(again.max_x, record.max_x) &&
                     same_bits(again.min_y, record.min_y) && same_bits(again.max_y, record.max_y),
                 "the same genome measures to the same box");
    return 0;
}
