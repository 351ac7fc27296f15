#include "raster/span_blend.h"

#include "raster/cpu_features.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The rule per channel is o + floor((c - o) * f / 65536), f = k * alpha
// (o * 65536 is a whole multiple, so the shift distributes). With
// d = c - o in -255..255 and f in 0..65025, that floor is the high half of
// the 32-bit product d * f. The SIMD multiply takes f as a signed 16-bit
// value, which is f - 65536 when f >= 32768; the product then lacks
// d * 65536, whose high half is exactly d, so adding d back for such f gives
// the true high half: every lane is exact and stays 0..255.
namespace {

void blend_plain(std::uint8_t* row, int pixels, const block_colour& colour, unsigned k)
{
    for (int i = 0; i < pixels; ++i)
        blend_pixel(row + 3 * i, colour.colour, k);
}

void opaque_plain(std::uint8_t* row, int pixels, const block_colour& block)
{
    const blend_colour colour = block.colour;
    for (int i = 0; i < pixels; ++i) {
        std::uint8_t* p = row + 3 * i;
        p[0] = full_blend_channel(colour.r, p[0]);
        p[1] = full_blend_channel(colour.g, p[1]);
        p[2] = full_blend_channel(colour.b, p[2]);
    }
}

void coverages_plain(std::uint8_t* row, int pixels, blend_colour colour, const std::uint8_t* coverage)
{
    for (int i = 0; i < pixels; ++i)
        blend_pixel(row + 3 * i, colour, coverage[i]);
}

#if defined(__x86_64__)

// Eight channels o (16-bit lanes) moved towards c by f: the rule, exactly.
inline __m128i blend_8(__m128i o, __m128i c, __m128i f)
{
    const __m128i d = _mm_sub_epi16(c, o);
    return _mm_add_epi16(o, _mm_add_epi16(_mm_mulhi_epi16(d, f), _mm_and_si128(d, _mm_srai_epi16(f, 15))));
}

// Sixteen bytes, the low eight channels moved by f_lo, the high by f_hi.
inline __m128i blend_16(__m128i old_bytes, __m128i colour_lo, __m128i colour_hi, __m128i f_lo, __m128i f_hi)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(blend_8(_mm_unpacklo_epi8(old_bytes, zero), colour_lo, f_lo),
                            blend_8(_mm_unpackhi_epi8(old_bytes, zero), colour_hi, f_hi));
}


// full_blend_channel on sixteen bytes: the old byte's distance below and
// above the colour, as saturated differences, gives the three flags (0 or
// 1 a byte: at least 1 above, at least 129 above, at least 129 below).
inline __m128i full_blend_16(__m128i o, __m128i c)
{
    const __m128i one = _mm_set1_epi8(1), half = _mm_set1_epi8(static_cast<char>(128));
    const __m128i up = _mm_subs_epu8(c, o), down = _mm_subs_epu8(o, c);
    const __m128i far_up = _mm_min_epu8(_mm_subs_epu8(up, half), one);
    const __m128i far_down = _mm_min_epu8(_mm_subs_epu8(down, half), one);
    return _mm_add_epi8(_mm_sub_epi8(_mm_sub_epi8(c, _mm_min_epu8(up, one)), far_up), far_down);
}

// The colour's bytes from channel `first` of a run on, 16 of them.
inline __m128i colour_from(const std::uint8_t* pattern, int first)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + first % 3));
}

// Every channel of `pixels` pixels at full coverage and opacity:
// whole 16-byte steps, then the run's last 16 bytes (from its third
// channel on, the run being whole pixels), computed from their old values
// before any step wrote over them (a channel blended twice would move
// twice). Fewer than 16 bytes go one by one.
void opaque_sse2(std::uint8_t* row, int pixels, const block_colour& colour)
{
    const std::uint8_t* const pattern = colour.bytes;
    const int n = 3 * pixels;
    if (n < 16) {
        opaque_plain(row, pixels, colour);
        return;
    }
    const int last = n - 16;
    __m128i* const last_at = reinterpret_cast<__m128i*>(row + last);
    const __m128i last_new = full_blend_16(_mm_loadu_si128(last_at), colour_from(pattern, 2));
    // A step of 16 bytes moves the colour's phase by one channel.
    const __m128i phase[3] = {colour_from(pattern, 0), colour_from(pattern, 1),
                              colour_from(pattern, 2)};
    for (int i = 0, step = 0; i < last; i += 16, step = step == 2 ? 0 : step + 1) {
        __m128i* at = reinterpret_cast<__m128i*>(row + i);
        _mm_storeu_si128(at, full_blend_16(_mm_loadu_si128(at), phase[step]));
    }
    _mm_storeu_si128(last_at, last_new);
}

struct sse2_colour {
    __m128i lo[3], hi[3];  // 16-bit channels of three 16-byte blocks
    sse2_colour() = default;
    explicit sse2_colour(const block_colour& colour)
    {
        const std::uint8_t* const pattern = colour.bytes;
        const __m128i zero = _mm_setzero_si128();
        for (int i = 0; i < 3; ++i) {
            const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 16 * i));
            lo[i] = _mm_unpacklo_epi8(bytes, zero);
            hi[i] = _mm_unpackhi_epi8(bytes, zero);
        }
    }
};

void blend_sse2(std::uint8_t* row, int pixels, const block_colour& colour, unsigned k)
{
    const sse2_colour c(colour);
    const __m128i f = _mm_set1_epi16(static_cast<short>(k * colour.colour.alpha));
    int i = 0;
    for (; i + 16 <= pixels; i += 16) {
        std::uint8_t* p = row + 3 * i;
#pragma GCC unroll 3
        for (int b = 0; b < 3; ++b) {
            __m128i* at = reinterpret_cast<__m128i*>(p + 16 * b);
            _mm_storeu_si128(at, blend_16(_mm_loadu_si128(at), c.lo[b], c.hi[b], f, f));
        }
    }
    blend_plain(row + 3 * i, pixels - i, colour, k);
}

// SSE2 has no byte shuffle: a block's 48 channel factors are spread out
// one by one, then blended eight at a time.
inline void coverage_block_sse2(std::uint8_t* p, const sse2_colour& c, std::uint8_t alpha,
                                const std::uint8_t* coverage)
{
    alignas(16) std::uint16_t f[48];
    for (int j = 0; j < 16; ++j)
        f[3 * j] = f[3 * j + 1] = f[3 * j + 2] = static_cast<std::uint16_t>(coverage[j] * alpha);
    for (int b = 0; b < 3; ++b) {
        __m128i* at = reinterpret_cast<__m128i*>(p + 16 * b);
        const __m128i f_lo = _mm_load_si128(reinterpret_cast<const __m128i*>(f + 16 * b));
        const __m128i f_hi = _mm_load_si128(reinterpret_cast<const __m128i*>(f + 16 * b + 8));
        _mm_storeu_si128(at, blend_16(_mm_loadu_si128(at), c.lo[b], c.hi[b], f_lo, f_hi));
    }
}

void coverage_blocks_sse2(std::uint8_t* row, int pixels, int room, const block_colour& colour,
                          const std::uint8_t* coverage)
{
    sse2_colour c;
    for (int b = 0; b < 3; ++b) {
        c.lo[b] = _mm_load_si128(reinterpret_cast<const __m128i*>(colour.channels + 16 * b));
        c.hi[b] = _mm_load_si128(reinterpret_cast<const __m128i*>(colour.channels + 16 * b + 8));
    }
    int i = 0;
    for (; i < pixels && i + 16 <= room; i += 16)
        coverage_block_sse2(row + 3 * i, c, colour.colour.alpha, coverage + i);
    if (i < pixels)
        coverages_plain(row + 3 * i, pixels - i, colour.colour, coverage + i);
}

// With byte shuffles (part of every AVX2 processor) sixteen coverage bytes
// become the 48 channel factors in three shuffles.
struct shuffle_factors {
    __m128i spread[3];
    __m128i alpha;
    explicit shuffle_factors(std::uint8_t a)
        : spread{_mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5),
                 _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10),
                 _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15)},
          alpha(_mm_set1_epi16(a))
    {
    }
};

// Sixteen pixels in 16-bit lanes of whole AVX2 registers: the 48 channels
// in three, each widened from 16 bytes and packed back two at a time.
__attribute__((target("avx2"))) inline void coverage_block_wide(std::uint8_t* p, const __m256i* colour,
                                                                const shuffle_factors& s, __m256i alpha,
                                                                const std::uint8_t* coverage)
{
    const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage));
    __m256i blended[3];
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) {
        const __m256i o = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * b)));
        const __m256i f = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm_shuffle_epi8(k, s.spread[b])), alpha);
        const __m256i d = _mm256_sub_epi16(colour[b], o);
        blended[b] = _mm256_add_epi16(
            o, _mm256_add_epi16(_mm256_mulhi_epi16(d, f), _mm256_and_si256(d, _mm256_srai_epi16(f, 15))));
    }
    // A pack interleaves the registers' halves; the permutes put them back.
    const __m256i first = _mm256_permute4x64_epi64(_mm256_packus_epi16(blended[0], blended[1]), 0xD8);
    const __m256i last = _mm256_permute4x64_epi64(_mm256_packus_epi16(blended[2], blended[2]), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), _mm256_castsi256_si128(last));
}

__attribute__((target("avx2"))) void coverage_blocks_avx2(std::uint8_t* row, int pixels, int room,
                                                          const block_colour& colour, const std::uint8_t* coverage)
{
    const shuffle_factors s(colour.colour.alpha);
    const __m256i alpha = _mm256_set1_epi16(colour.colour.alpha);
    __m256i channels[3];
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b)
        channels[b] = _mm256_load_si256(reinterpret_cast<const __m256i*>(colour.channels + 16 * b));
    int i = 0;
    for (; i < pixels && i + 16 <= room; i += 16)
        coverage_block_wide(row + 3 * i, channels, s, alpha, coverage + i);
    if (i < pixels)
        coverages_plain(row + 3 * i, pixels - i, colour.colour, coverage + i);
}

__attribute__((target("avx2"))) void blend_avx2(std::uint8_t* row, int pixels, const block_colour& colour,
                                                unsigned k)
{
    const std::uint8_t* const pattern = colour.bytes;
    const __m256i zero = _mm256_setzero_si256();
    __m256i colour_lo[3], colour_hi[3];
    for (int i = 0; i < 3; ++i) {
        const __m256i bytes = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern + 32 * i));
        colour_lo[i] = _mm256_unpacklo_epi8(bytes, zero);
        colour_hi[i] = _mm256_unpackhi_epi8(bytes, zero);
    }
    const int f = static_cast<int>(k) * colour.colour.alpha;
    const __m256i fv = _mm256_set1_epi16(static_cast<short>(f));
    const __m256i f_high = _mm256_srai_epi16(fv, 15);
    int i = 0;
    for (; i + 32 <= pixels; i += 32) {
        std::uint8_t* p = row + 3 * i;
#pragma GCC unroll 3
        for (int b = 0; b < 3; ++b) {
            __m256i* at = reinterpret_cast<__m256i*>(p + 32 * b);
            const __m256i old_bytes = _mm256_loadu_si256(at);
            const __m256i o_lo = _mm256_unpacklo_epi8(old_bytes, zero);
            const __m256i o_hi = _mm256_unpackhi_epi8(old_bytes, zero);
            const __m256i d_lo = _mm256_sub_epi16(colour_lo[b], o_lo);
            const __m256i d_hi = _mm256_sub_epi16(colour_hi[b], o_hi);
            const __m256i lo = _mm256_add_epi16(
                o_lo, _mm256_add_epi16(_mm256_mulhi_epi16(d_lo, fv), _mm256_and_si256(d_lo, f_high)));
            const __m256i hi = _mm256_add_epi16(
                o_hi, _mm256_add_epi16(_mm256_mulhi_epi16(d_hi, fv), _mm256_and_si256(d_hi, f_high)));
            _mm256_storeu_si256(at, _mm256_packus_epi16(lo, hi));
        }
    }
    blend_sse2(row + 3 * i, pixels - i, colour, k);
}


// The same, 32 of them.
__attribute__((target("avx2"))) inline __m256i colour_from_32(const std::uint8_t* pattern, int first)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pattern + first % 3));
}

__attribute__((target("avx2"))) inline __m256i full_blend_32(__m256i o, __m256i c)
{
    const __m256i one = _mm256_set1_epi8(1), half = _mm256_set1_epi8(static_cast<char>(128));
    const __m256i up = _mm256_subs_epu8(c, o), down = _mm256_subs_epu8(o, c);
    const __m256i far_up = _mm256_min_epu8(_mm256_subs_epu8(up, half), one);
    const __m256i far_down = _mm256_min_epu8(_mm256_subs_epu8(down, half), one);
    return _mm256_add_epi8(_mm256_sub_epi8(_mm256_sub_epi8(c, _mm256_min_epu8(up, one)), far_up), far_down);
}

// The 32 bytes at p blended in place by full_blend_32.
__attribute__((target("avx2"))) inline void full_blend_32_at(std::uint8_t* p, __m256i c)
{
    __m256i* const at = reinterpret_cast<__m256i*>(p);
    _mm256_storeu_si256(at, full_blend_32(_mm256_loadu_si256(at), c));
}

// As opaque_sse2, in 32-byte steps; runs under 32 bytes take that. A run
// is whole pixels, so its last 32 bytes start at its second channel, and
// at most three steps are left after the 96-byte ones.
__attribute__((target("avx2"))) void opaque_avx2(std::uint8_t* row, int pixels, const block_colour& colour)
{
    const std::uint8_t* const pattern = colour.bytes;
    const int n = 3 * pixels;
    if (n < 32) {
        opaque_sse2(row, pixels, colour);
        return;
    }
    const int last = n - 32;
    __m256i* const last_at = reinterpret_cast<__m256i*>(row + last);
    const __m256i last_new = full_blend_32(_mm256_loadu_si256(last_at), colour_from_32(pattern, 1));
    // A step of 32 bytes moves the colour's phase by two channels.
    const __m256i phase[3] = {colour_from_32(pattern, 0), colour_from_32(pattern, 2),
                              colour_from_32(pattern, 1)};
    int i = 0;
    for (; i + 96 <= last; i += 96) {
        full_blend_32_at(row + i, phase[0]);
        full_blend_32_at(row + i + 32, phase[1]);
        full_blend_32_at(row + i + 64, phase[2]);
    }
    if (i < last) {
        full_blend_32_at(row + i, phase[0]);
        if (i + 32 < last) {
            full_blend_32_at(row + i + 32, phase[1]);
            if (i + 64 < last)
                full_blend_32_at(row + i + 64, phase[2]);
        }
    }
    _mm256_storeu_si256(last_at, last_new);
}

#endif

void coverage_blocks_plain(std::uint8_t* row, int pixels, int, const block_colour& colour,
                           const std::uint8_t* coverage)
{
    coverages_plain(row, pixels, colour.colour, coverage);
}

struct path_functions {
    void (*span)(std::uint8_t*, int, const block_colour&, unsigned);
    void (*opaque)(std::uint8_t*, int, const block_colour&);
    void (*coverage_blocks)(std::uint8_t*, int, int, const block_colour&, const std::uint8_t*);
};

// The functions of a path; nullptr when this processor lacks it.
const path_functions* functions_of(blend_path path)
{
    static constexpr path_functions plain{blend_plain, opaque_plain, coverage_blocks_plain};
#if defined(__x86_64__)
    static constexpr path_functions sse2{blend_sse2, opaque_sse2, coverage_blocks_sse2};
    static constexpr path_functions avx2{blend_avx2, opaque_avx2, coverage_blocks_avx2};
    switch (path) {
    case blend_path::plain: return &plain;
    case blend_path::sse2: return &sse2;
    case blend_path::avx2: return has_avx2() ? &avx2 : nullptr;
    }
    return nullptr;
#else
    return path == blend_path::plain ? &plain : nullptr;
#endif
}

// The functions of the path chosen for this processor, found once.
const path_functions& chosen_functions()
{
    static const path_functions* const chosen = functions_of(chosen_blend_path());
    return *chosen;
}

static_assert(coverage_block == 16, "the SIMD paths blend 16 pixels at a time");

// Runs shorter than one SIMD block go through the plain loop.
constexpr int shortest_vector_run = 16;

}  // namespace

blend_path chosen_blend_path()
{
#if defined(__x86_64__)
    return has_avx2() ? blend_path::avx2 : blend_path::sse2;
#else
    return blend_path::plain;
#endif
}

void blend_partial_span(std::uint8_t* row, int pixels, const block_colour& colour, unsigned k)
{
    (pixels >= shortest_vector_run ? chosen_functions().span : blend_plain)(row, pixels, colour, k);
}

block_colour::block_colour(blend_colour c) : colour(c)
{
    full_run = c.alpha == 255 ? chosen_functions().opaque : nullptr;
    for (int i = 0; i < 96; i += 3) {
        bytes[i] = c.r;
        bytes[i + 1] = c.g;
        bytes[i + 2] = c.b;
    }
    for (int i = 0; i < 48; ++i)
        channels[i] = bytes[i];
}

void blend_coverage_blocks(std::uint8_t* row, int pixels, int room, const block_colour& colour,
                           const std::uint8_t* coverage)
{
    chosen_functions().coverage_blocks(row, pixels, room, colour, coverage);
}

bool blend_span_on(blend_path path, std::uint8_t* row, int pixels, const block_colour& colour, unsigned k)
{
    const path_functions* functions = functions_of(path);
    if (functions && k == 255 && colour.colour.alpha == 255)
        functions->opaque(row, pixels, colour);
    else if (functions)
        functions->span(row, pixels, colour, k);
    return functions != nullptr;
}

bool blend_coverage_blocks_on(blend_path path, std::uint8_t* row, int pixels, int room, const block_colour& colour,
                              const std::uint8_t* coverage)
{
    const path_functions* functions = functions_of(path);
    if (functions)
        functions->coverage_blocks(row, pixels, room, colour, coverage);
    return functions != nullptr;
}
