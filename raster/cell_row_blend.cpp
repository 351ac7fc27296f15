#include "raster/cell_row_blend.h"

#include "raster/cpu_features.h"

#include <cstdlib>

#if defined(__x86_64__)
// GCC 12's AVX-512 intrinsics start their unused pass-through operands
// from themselves, which its own uninitialised-value warnings then flag.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#endif

bool has_cell_row_blend()
{
    return has_avx512();
}

#if defined(__x86_64__)

namespace {

// Pixels a step of blend_cell_row takes: 96 channels, three registers of
// 16-bit lanes.
constexpr int step_pixels = 32;

// Lane j of `v` moved up to lane j + s, zeros below (s in 1 .. 15).
template <int s>
__attribute__((target("avx512f"))) inline __m512i lanes_up(__m512i v)
{
    return _mm512_alignr_epi32(v, _mm512_setzero_si512(), 16 - s);
}

// Running sums across the 16 lanes: within each 128-bit lane by byte
// shifts (which stay inside it), then each lane's total added to the lanes
// above it, all three moves from the one register of totals.
__attribute__((target("avx512f,avx512bw"))) inline __m512i prefix_sums(__m512i v)
{
    v = _mm512_add_epi32(v, _mm512_bslli_epi128(v, 4));
    v = _mm512_add_epi32(v, _mm512_bslli_epi128(v, 8));
    const __m512i totals = _mm512_shuffle_epi32(v, _MM_PERM_DDDD);
    const __m512i below = _mm512_add_epi32(lanes_up<8>(totals), lanes_up<12>(totals));
    return _mm512_add_epi32(_mm512_add_epi32(v, lanes_up<4>(totals)), below);
}

// The word lanes that _mm512_packs_epi32(first 16 pixels, next 16) leaves
// pixel p in: each 128-bit lane holds four of the first and four of the
// next.
constexpr int packed_lane(int p)
{
    return p < 16 ? 8 * (p / 4) + p % 4 : 8 * ((p - 16) / 4) + 4 + p % 4;
}

// For each of the three registers of 32 channels, the packed lane of each
// channel's pixel.
struct channel_spread {
    alignas(64) std::uint16_t lanes[3][32];
    constexpr channel_spread() : lanes{}
    {
        for (int r = 0; r < 3; ++r)
            for (int w = 0; w < 32; ++w)
                lanes[r][w] = static_cast<std::uint16_t>(packed_lane((32 * r + w) / 3));
    }
};
constexpr channel_spread spread;

// The rule per channel, as span_blend.cpp's SIMD paths take it: o plus the
// high half of (c - o) * f, f read as a signed 16-bit value, plus (c - o)
// back where that reading took 65536 off f (f's top bit set).
__attribute__((target("avx512f,avx512bw"))) inline __m512i blend_32(__m512i o, __m512i c, __m512i f)
{
    const __m512i d = _mm512_sub_epi16(c, o);
    const __m512i moved = _mm512_add_epi16(o, _mm512_mulhi_epi16(d, f));
    return _mm512_mask_add_epi16(moved, _mm512_movepi16_mask(f), moved, d);
}

// What every step needs, made once a run.
struct run_constants {
    __m512i last_lane, zero, alpha, most;
    __m512i colour_words[3];
    __m512i spreads[3];
};

// The coverage of 16 pixels from a register of their cells, summed into
// running sums from `running`, which is left holding the last in every
// lane. |sum| >> 9 lies in 0 .. 2^22.
__attribute__((target("avx512f"), always_inline)) inline __m512i coverages_of(__m512i cells, __m512i& running,
                                                                              const run_constants& c)
{
    const __m512i sums = _mm512_add_epi32(prefix_sums(cells), running);
    running = _mm512_permutexvar_epi32(c.last_lane, sums);
    return _mm512_abs_epi32(_mm512_srai_epi32(sums, cell_area_shift));
}

// One step of each of `rows` runs (1 or 2, of different rows, their
// pixels apart), side by side so that their chains of dependent steps
// overlap: the cells from `cells` swept from `running` into the m pixels
// at `pixels`, leaving the running sum after them in every lane of
// `running`. A step of `groups` (1 to 4) eights of pixels takes up to
// 8 x groups of them and as many cells, 16 to a register; a run's last
// step (m <= 8 x groups) also the cell after the run, which with an even
// number of eights lies in a register of its own. A single run is given
// m > 8 x (groups - 1), so with three or four eights its first register of
// cells is whole (and the first 32 pixel bytes from three eights on, the
// first 64 with four).
template <int groups, int rows>
__attribute__((target("avx512f,avx512bw,avx512vl,bmi2"), always_inline)) inline void
blend_steps(coverage_cell* const (&cells)[rows], const int (&m)[rows], __m512i (&running)[rows],
            std::uint8_t* const (&pixels)[rows], const run_constants& c)
{
    static_assert(groups >= 1 && groups <= 4 && (rows == 1 || rows == 2));
    constexpr int cell_registers = (groups + 1) / 2;
    constexpr bool cell_after_apart = groups % 2 == 0;
    constexpr int whole_cell_registers = rows == 1 && groups >= 3 ? 1 : 0;
    constexpr int registers = groups == 4 ? 3 : groups;
    constexpr int whole_registers = rows == 1 ? groups - 2 : 0;
    __m512i low_k[rows], high_k[rows], f[rows];
#pragma GCC unroll 2
    for (int q = 0; q < rows; ++q) {
        const int taken = m[q] <= 8 * groups ? m[q] + 1 : 8 * groups;
        // Bit j for each cell taken: nothing past the run is read or
        // written.
        const std::uint64_t cell_bits = _bzhi_u64(~0ull, static_cast<unsigned>(taken));
        __m512i group[2] = {c.zero, c.zero};
#pragma GCC unroll 2
        for (int g = 0; g < cell_registers; ++g) {
            coverage_cell* const at = cells[q] + 16 * g;
            if (g < whole_cell_registers) {
                group[g] = _mm512_loadu_si512(at);
                _mm512_storeu_si512(at, c.zero);
            } else {
                const __mmask16 mask = static_cast<__mmask16>(cell_bits >> (16 * g));
                group[g] = _mm512_maskz_loadu_epi32(mask, at);
                _mm512_mask_storeu_epi32(at, mask, c.zero);
            }
        }
        __m512i after = c.zero;
        if constexpr (cell_after_apart) {
            coverage_cell* const at = cells[q] + 8 * groups;
            const __mmask16 mask = static_cast<__mmask16>(cell_bits >> (8 * groups));
            after = _mm512_maskz_loadu_epi32(mask, at);
            _mm512_mask_storeu_epi32(at, mask, c.zero);
        }
        low_k[q] = coverages_of(group[0], running[q], c);
        high_k[q] = groups >= 3 ? coverages_of(group[1], running[q], c) : c.zero;
        if constexpr (cell_after_apart)
            running[q] = _mm512_add_epi32(running[q], _mm512_broadcastd_epi32(_mm512_castsi512_si128(after)));
    }
    // Each pixel's factor k x alpha, then spread over its three channels:
    // the signed pack keeps every coverage up to 255 and the minimum does
    // the rest.
#pragma GCC unroll 2
    for (int q = 0; q < rows; ++q)
        f[q] = _mm512_mullo_epi16(_mm512_min_epi16(_mm512_packs_epi32(low_k[q], high_k[q]), c.most), c.alpha);
#pragma GCC unroll 2
    for (int q = 0; q < rows; ++q) {
        // Bit j for each byte of the pixels.
        const int bytes = 3 * (m[q] < step_pixels ? m[q] : step_pixels);
        const std::uint64_t low_bytes = _bzhi_u64(~0ull, static_cast<unsigned>(bytes < 64 ? bytes : 64));
        const std::uint32_t high_bytes = _bzhi_u32(~0u, static_cast<unsigned>(bytes > 64 ? bytes - 64 : 0));
#pragma GCC unroll 3
        for (int r = 0; r < registers; ++r) {
            std::uint8_t* const at = pixels[q] + 32 * r;
            const __m512i spread_f = _mm512_permutexvar_epi16(c.spreads[r], f[q]);
            if (r < whole_registers) {
                const __m512i old = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(at),
                                    _mm512_cvtepi16_epi8(blend_32(old, c.colour_words[r], spread_f)));
            } else {
                const __mmask32 mask = static_cast<__mmask32>(r == 2 ? high_bytes : low_bytes >> (32 * r));
                const __m512i old = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(mask, at));
                _mm256_mask_storeu_epi8(at, mask,
                                        _mm512_cvtepi16_epi8(blend_32(old, c.colour_words[r], spread_f)));
            }
        }
    }
}

// blend_steps of one run.
template <int groups>
__attribute__((target("avx512f,avx512bw,avx512vl,bmi2"), always_inline)) inline __m512i
blend_step(coverage_cell* cells, int m, __m512i running, std::uint8_t* pixels, const run_constants& c)
{
    __m512i sums[1] = {running};
    blend_steps<groups, 1>({cells}, {m}, sums, {pixels}, c);
    return sums[0];
}

// The constants of a colour.
__attribute__((target("avx512f,avx512bw,avx512vl,bmi2"), always_inline)) inline run_constants
constants_of(const block_colour& colour)
{
    // A register of 32 channels starts at channel 0, 32 or 64 of a step:
    // phases 0, 2 and 1 of the colour.
    return run_constants{
        _mm512_set1_epi32(15),
        _mm512_setzero_si512(),
        _mm512_set1_epi16(colour.colour.alpha),
        _mm512_set1_epi16(255),
        {_mm512_loadu_si512(colour.channels + 0), _mm512_loadu_si512(colour.channels + 2),
         _mm512_loadu_si512(colour.channels + 1)},
        {_mm512_load_si512(spread.lanes[0]), _mm512_load_si512(spread.lanes[1]), _mm512_load_si512(spread.lanes[2])}};
}

}  // namespace

__attribute__((target("avx512f,avx512bw,avx512vl,bmi2"))) int
blend_long_cell_row(coverage_cell* cells, int n, int sum, std::uint8_t* pixels, const block_colour& colour)
{
    static_assert(sizeof(coverage_cell) == 4);
    const run_constants c = constants_of(colour);
    __m512i running = _mm512_set1_epi32(sum);
    int i = 0;
    for (; n - i > 24; i += step_pixels)
        running = blend_step<4>(cells + i, n - i, running, pixels + 3 * i, c);
    if (n - i > 16)
        running = blend_step<3>(cells + i, n - i, running, pixels + 3 * i, c);
    else if (n - i > 8)
        running = blend_step<2>(cells + i, n - i, running, pixels + 3 * i, c);
    else if (i < n)
        running = blend_step<1>(cells + i, n - i, running, pixels + 3 * i, c);
    return _mm_cvtsi128_si32(_mm512_castsi512_si128(running));
}

__attribute__((target("avx512f,avx512bw,avx512vl,bmi2"))) void blend_cell_row_pair(cell_run& first, cell_run& second,
                                                                               const block_colour& colour)
{
    const int most = first.n > second.n ? first.n : second.n;
    const int least = first.n < second.n ? first.n : second.n;
    if (least <= longest_inline_cell_run || most > step_pixels) {
        first.sum = blend_cell_row(first.cells, first.n, first.sum, first.pixels, colour);
        second.sum = blend_cell_row(second.cells, second.n, second.sum, second.pixels, colour);
        return;
    }
    const run_constants c = constants_of(colour);
    coverage_cell* const cells[2] = {first.cells, second.cells};
    const int m[2] = {first.n, second.n};
    __m512i running[2] = {_mm512_set1_epi32(first.sum), _mm512_set1_epi32(second.sum)};
    std::uint8_t* const pixels[2] = {first.pixels, second.pixels};
    if (most > 24)
        blend_steps<4, 2>(cells, m, running, pixels, c);
    else if (most > 16)
        blend_steps<3, 2>(cells, m, running, pixels, c);
    else if (most > 8)
        blend_steps<2, 2>(cells, m, running, pixels, c);
    else
        blend_steps<1, 2>(cells, m, running, pixels, c);
    first.sum = _mm_cvtsi128_si32(_mm512_castsi512_si128(running[0]));
    second.sum = _mm_cvtsi128_si32(_mm512_castsi512_si128(running[1]));
}

#else

int blend_long_cell_row(coverage_cell*, int, int, std::uint8_t*, const block_colour&)
{
    std::abort();
}

void blend_cell_row_pair(cell_run&, cell_run&, const block_colour&)
{
    std::abort();
}

#endif
