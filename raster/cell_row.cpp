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
    std::uint64_t words[8];
    static_assert(sizeof words == 8 * sizeof(coverage_cell));
    std::memcpy(words, c, sizeof words);
    return (words[0] | words[1] | words[2] | words[3] | words[4] | words[5] | words[6] | words[7]) == 0;
}

int sweep_plain(coverage_cell* cells, int n, int cover, std::uint8_t* coverage)
{
    for (int i = 0; i < n;) {
        // Inside a wide polygon most cells are empty: eight at a time, the
        // running cover alone gives their coverage.
        if (i + 8 <= n && all_empty(cells + i)) {
            std::memset(coverage + i, static_cast<int>(coverage_of_area(cover << cell_area_shift)), 8);
            i += 8;
            continue;
        }
        cover += cells[i].cover;
        coverage[i] = static_cast<std::uint8_t>(coverage_of_area((cover << cell_area_shift) - cells[i].area));
        cells[i] = coverage_cell{};
        ++i;
    }
    return cover;
}

#if defined(__x86_64__)

// The sums are those of the plain loop: 32-bit lanes wrap as int does in
// C++20, the shifts are the same arithmetic shifts, and two saturating packs
// of values 0 .. 2^31 give min(value, 255).
__attribute__((target("avx2"))) int sweep_avx2(coverage_cell* cells, int n, int cover, std::uint8_t* coverage)
{
    static_assert(sizeof(coverage_cell) == 8 && cell_row_block == 8);
    const __m256i split = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i last_lane = _mm256_set1_epi32(7);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i gather_bytes = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
    __m256i running = _mm256_set1_epi32(cover);
    for (int i = 0; i < n; i += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(cells + i);
        const __m256i first = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(at), split);
        const __m256i second = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(at + 1), split);
        _mm256_storeu_si256(at, zero);
        _mm256_storeu_si256(at + 1, zero);
        __m256i covers = _mm256_permute2x128_si256(first, second, 0x20);
        const __m256i areas = _mm256_permute2x128_si256(first, second, 0x31);
        // Prefix sums of the eight covers, then the running cover added.
        covers = _mm256_add_epi32(covers, _mm256_slli_si256(covers, 4));
        covers = _mm256_add_epi32(covers, _mm256_slli_si256(covers, 8));
        const __m256i low_total = _mm256_shuffle_epi32(covers, _MM_SHUFFLE(3, 3, 3, 3));
        covers = _mm256_add_epi32(covers, _mm256_permute2x128_si256(zero, low_total, 0x20));
        covers = _mm256_add_epi32(covers, running);
        running = _mm256_permutevar8x32_epi32(covers, last_lane);
        const __m256i value =
            _mm256_abs_epi32(_mm256_srai_epi32(_mm256_sub_epi32(_mm256_slli_epi32(covers, cell_area_shift), areas), cell_area_shift));
        const __m256i words = _mm256_packs_epi32(value, value);
        const __m256i bytes = _mm256_packus_epi16(words, words);
        const __m256i together = _mm256_permutevar8x32_epi32(bytes, gather_bytes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(coverage + i), _mm256_castsi256_si128(together));
    }
    return _mm256_cvtsi256_si32(running);
}

#endif

using sweep_function = int (*)(coverage_cell*, int, int, std::uint8_t*);

sweep_function function_of(cell_row_path path)
{
#if defined(__x86_64__)
    if (path == cell_row_path::avx2)
        return has_avx2() ? sweep_avx2 : nullptr;
#endif
    return path == cell_row_path::plain ? sweep_plain : nullptr;
}

}  // namespace

int sweep_cell_row(coverage_cell* cells, int n, int cover, std::uint8_t* coverage)
{
#if defined(__x86_64__)
    static const sweep_function chosen = has_avx2() ? sweep_avx2 : sweep_plain;
#else
    static const sweep_function chosen = sweep_plain;
#endif
    return chosen(cells, n, cover, coverage);
}

bool sweep_cell_row_on(cell_row_path path, coverage_cell* cells, int n, int cover, std::uint8_t* coverage,
                       int* cover_after)
{
    const sweep_function function = function_of(path);
    if (function)
        *cover_after = function(cells, n, cover, coverage);
    return function != nullptr;
}
