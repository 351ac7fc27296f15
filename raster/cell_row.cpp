#include "raster/cell_row.h"

#include "raster/cpu_features.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Whether the eight cells from `c` hold nothing.
bool all_empty(const coverage_cell* c)
{
    std::uint64_t words[4];
    static_assert(sizeof words == 8 * sizeof(coverage_cell));
    std::memcpy(words, c, sizeof words);
    return (words[0] | words[1] | words[2] | words[3]) == 0;
}

int sweep_plain(coverage_cell* cells, int n, int sum, std::uint8_t* coverage)
{
    for (int i = 0; i < n;) {
        // Inside a wide polygon most cells are empty: eight at a time, the
        // running sum alone gives their coverage.
        if (i + 8 <= n && all_empty(cells + i)) {
            std::memset(coverage + i, static_cast<int>(coverage_of_area(sum)), 8);
            i += 8;
            continue;
        }
        sum += cells[i].sum;
        coverage[i] = static_cast<std::uint8_t>(coverage_of_area(sum));
        cells[i] = coverage_cell{};
        ++i;
    }
    return sum;
}

#if defined(__x86_64__)

// The sums are those of the plain loop (which fit an int, so the 32-bit
// lanes never wrap), the shift is the same arithmetic shift, and two
// saturating packs of values 0 .. 2^31 give min(value, 255).
__attribute__((target("avx2"))) int sweep_avx2(coverage_cell* cells, int n, int sum, std::uint8_t* coverage)
{
    static_assert(sizeof(coverage_cell) == 4 && cell_row_block == 8);
    const __m256i last_lane = _mm256_set1_epi32(7);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i gather_bytes = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
    __m256i running = _mm256_set1_epi32(sum);
    for (int i = 0; i < n; i += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(cells + i);
        __m256i sums = _mm256_loadu_si256(at);
        _mm256_storeu_si256(at, zero);
        // Prefix sums of the eight cells, then the running sum added.
        sums = _mm256_add_epi32(sums, _mm256_slli_si256(sums, 4));
        sums = _mm256_add_epi32(sums, _mm256_slli_si256(sums, 8));
        const __m256i low_total = _mm256_shuffle_epi32(sums, _MM_SHUFFLE(3, 3, 3, 3));
        sums = _mm256_add_epi32(sums, _mm256_permute2x128_si256(zero, low_total, 0x20));
        sums = _mm256_add_epi32(sums, running);
        running = _mm256_permutevar8x32_epi32(sums, last_lane);
        const __m256i value = _mm256_abs_epi32(_mm256_srai_epi32(sums, cell_area_shift));
        const __m256i words = _mm256_packs_epi32(value, value);
        const __m256i bytes = _mm256_packus_epi16(words, words);
        const __m256i together = _mm256_permutevar8x32_epi32(bytes, gather_bytes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(coverage + i), _mm256_castsi256_si128(together));
    }
    return _mm256_cvtsi256_si32(running);
}

#endif

using sweep_function = int (*)(coverage_cell*, int, int, std::uint8_t*);

// Null for a path this processor or build cannot run.
sweep_function function_of(cell_row_path path)
{
#if defined(__x86_64__)
    if (path == cell_row_path::avx2)
        return has_avx2() ? sweep_avx2 : nullptr;
#endif
    return path == cell_row_path::plain ? sweep_plain : nullptr;
}

}  // namespace

int sweep_cell_row(coverage_cell* cells, int n, int sum, std::uint8_t* coverage)
{
#if defined(__x86_64__)
    static const sweep_function chosen = has_avx2() ? sweep_avx2 : sweep_plain;
#else
    static const sweep_function chosen = sweep_plain;
#endif
    return chosen(cells, n, sum, coverage);
}

bool sweep_cell_row_on(cell_row_path path, coverage_cell* cells, int n, int sum, std::uint8_t* coverage, int* sum_after)
{
    const sweep_function function = function_of(path);
    if (function)
        *sum_after = function(cells, n, sum, coverage);
    return function != nullptr;
}
