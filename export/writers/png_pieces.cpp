#include "export/writers/png_pieces.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// zlib's level for every piece: its default, which keeps files about as
// small as libpng's own; the levels' sizes and times are in
// docs/performance.md, "Picture files written on every core".
constexpr int deflate_level = 6;

// Raw bytes a piece holds, about: large enough that the history lost at
// each piece's start costs little, small enough that a picture of a few
// megabytes makes a piece for every core.
constexpr std::size_t piece_bytes = std::size_t{256} << 10;

constexpr int bytes_per_pixel = 3;

// Paeth's predictor without branches (they would be mispredicted).
inline int paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int b_or_c = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : b_or_c;
}

// The filter's prediction of byte x from the bytes left (a), above (b) and
// above left (c) of it.
template <int filter>
inline int predicted(int a, int b, int c)
{
    if constexpr (filter == 1)
        return a;
    else if constexpr (filter == 2)
        return b;
    else if constexpr (filter == 3)
        return (a + b) >> 1;
    else if constexpr (filter == 4)
        return paeth(a, b, c);
    return 0;
}

// Magnitude of each byte read as signed, summed.
unsigned long signed_magnitudes(const std::uint8_t* bytes, std::size_t n)
{
    unsigned long sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += static_cast<unsigned>(std::abs(static_cast<int>(static_cast<std::int8_t>(bytes[i]))));
    return sum;
}

#if defined(__x86_64__)
// Sixteen predictions at once: bytes x, a, b, c as for `predicted`.
template <int filter>
inline __m128i predicted_16(__m128i a, __m128i b, __m128i c)
{
    if constexpr (filter == 1)
        return a;
    else if constexpr (filter == 2)
        return b;
    else if constexpr (filter == 3)  // the rounded-up mean less its rounding
        return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
    else if constexpr (filter == 4) {
        const __m128i zero = _mm_setzero_si128();
        const auto half = [&](__m128i a8, __m128i b8, __m128i c8) {
            const auto magnitude = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
            const __m128i b_less_c = _mm_sub_epi16(b8, c8), a_less_c = _mm_sub_epi16(a8, c8);
            const __m128i pa = magnitude(b_less_c), pb = magnitude(a_less_c);
            const __m128i pc = magnitude(_mm_add_epi16(b_less_c, a_less_c));
            const __m128i take_a = _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)),
                                                    _mm_set1_epi16(-1));
            const __m128i take_b = _mm_andnot_si128(_mm_cmpgt_epi16(pb, pc), _mm_set1_epi16(-1));
            const __m128i b_or_c = _mm_or_si128(_mm_and_si128(take_b, b8), _mm_andnot_si128(take_b, c8));
            return _mm_or_si128(_mm_and_si128(take_a, a8), _mm_andnot_si128(take_a, b_or_c));
        };
        const __m128i low = half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
        const __m128i high = half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
        return _mm_packus_epi16(low, high);
    }
    return _mm_setzero_si128();
}
#endif

// The filter's bytes of `row` over `up` into out (row_bytes of them; the
// pixel left of the first counts as 0), and the sum of their magnitudes
// read as signed bytes: libpng's measure of how well a filter does.
template <int filter>
unsigned long filter_into(const std::uint8_t* row, const std::uint8_t* up, std::size_t row_bytes,
                          std::uint8_t* out)
{
    std::size_t i = 0;
    for (; i < row_bytes && i < bytes_per_pixel; ++i)
        out[i] = static_cast<std::uint8_t>(row[i] - predicted<filter>(0, up[i], 0));
#if defined(__x86_64__)
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    const auto load = [](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    for (; i + 16 <= row_bytes; i += 16) {
        const __m128i value = _mm_sub_epi8(
            load(row + i), predicted_16<filter>(load(row + i - bytes_per_pixel), load(up + i),
                                                load(up + i - bytes_per_pixel)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), value);
        // As unsigned bytes, the smaller of v and -v is v's signed magnitude.
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_min_epu8(value, _mm_sub_epi8(zero, value)), zero));
    }
    const std::size_t done = i;
#endif
    for (; i < row_bytes; ++i)
        out[i] = static_cast<std::uint8_t>(
            row[i] - predicted<filter>(row[i - bytes_per_pixel], up[i], up[i - bytes_per_pixel]));
#if defined(__x86_64__)
    const unsigned long simd_sum = static_cast<unsigned long>(_mm_cvtsi128_si64(sums)) +
                                   static_cast<unsigned long>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    const std::size_t first = std::min<std::size_t>(row_bytes, bytes_per_pixel);
    return simd_sum + signed_magnitudes(out, first) + signed_magnitudes(out + done, row_bytes - done);
#else
    return signed_magnitudes(out, row_bytes);
#endif
}

// Writes the filter type and the filtered row to `out` (row_bytes + 1);
// `scratch` has room for a row.
void filter_row(const std::uint8_t* row, const std::uint8_t* up, std::size_t row_bytes, std::uint8_t* out,
                std::uint8_t* scratch)
{
    std::uint8_t* best = out + 1;
    out[0] = 0;
    unsigned long best_sum = filter_into<0>(row, up, row_bytes, best);
    const auto try_filter = [&](auto filter_of, int type) {
        const unsigned long sum = filter_of(scratch);
        if (sum < best_sum) {
            best_sum = sum;
            out[0] = static_cast<std::uint8_t>(type);
            std::memcpy(best, scratch, row_bytes);
        }
    };
    try_filter([&](std::uint8_t* to) { return filter_into<1>(row, up, row_bytes, to); }, 1);
    try_filter([&](std::uint8_t* to) { return filter_into<2>(row, up, row_bytes, to); }, 2);
    try_filter([&](std::uint8_t* to) { return filter_into<3>(row, up, row_bytes, to); }, 3);
    try_filter([&](std::uint8_t* to) { return filter_into<4>(row, up, row_bytes, to); }, 4);
}

}  // namespace

int png_piece_rows(std::size_t row_bytes)
{
    return static_cast<int>(std::clamp<std::size_t>(piece_bytes / std::max<std::size_t>(row_bytes, 1), 1, 1 << 20));
}

namespace {

// What a thread reuses from piece to piece: the deflate state (reset, not
// made anew: the same output) and the buffers, so that pieces do not fault
// in fresh pages for each of them.
struct piece_workspace {
    piece_workspace() = default;
    piece_workspace(const piece_workspace&) = delete;
    piece_workspace& operator=(const piece_workspace&) = delete;
    ~piece_workspace()
    {
        if (ready)
            deflateEnd(&z);
    }
    z_stream z{};
    bool ready = false;
    int strategy = 0;  // zlib's, once ready
    std::vector<std::uint8_t> filtered, scratch, zero_row, deflated;
};

}  // namespace

png_piece deflate_png_piece(const std::uint8_t* rows, int count, int width, const std::uint8_t* previous,
                            bool last, png_deflate how)
{
    thread_local piece_workspace work;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * bytes_per_pixel;
    png_piece piece;
    const std::size_t filtered_bytes = (row_bytes + 1) * static_cast<std::size_t>(count);
    if (work.filtered.size() < filtered_bytes)
        work.filtered.resize(filtered_bytes);
    if (work.scratch.size() < row_bytes)
        work.scratch.resize(row_bytes);
    if (!previous)
        work.zero_row.assign(row_bytes, 0);
    const std::uint8_t* up = previous ? previous : work.zero_row.data();
    for (int y = 0; y < count; ++y) {
        const std::uint8_t* row = rows + row_bytes * static_cast<std::size_t>(y);
        filter_row(row, up, row_bytes, work.filtered.data() + (row_bytes + 1) * static_cast<std::size_t>(y),
                   work.scratch.data());
        up = row;
    }
    piece.filtered_bytes = filtered_bytes;
    piece.adler = static_cast<std::uint32_t>(adler32_z(1, work.filtered.data(), static_cast<z_size_t>(filtered_bytes)));

    z_stream& z = work.z;
    const int strategy = how == png_deflate::runs ? Z_RLE : Z_FILTERED;
    if (work.ready && work.strategy != strategy) {
        deflateEnd(&z);
        work.ready = false;
    }
    if (!work.ready) {
        if (deflateInit2(&z, deflate_level, Z_DEFLATED, -MAX_WBITS, 8, strategy) != Z_OK)
            return piece;
        work.ready = true;
        work.strategy = strategy;
    } else if (deflateReset(&z) != Z_OK) {
        return piece;
    }
    // Room for the worst case and the flush's empty stored block.
    const std::size_t room = deflateBound(&z, static_cast<uLong>(filtered_bytes)) + 16;
    if (work.deflated.size() < room)
        work.deflated.resize(room);
    z.next_in = work.filtered.data();
    z.avail_in = static_cast<uInt>(filtered_bytes);
    z.next_out = work.deflated.data();
    z.avail_out = static_cast<uInt>(room);
    const int done = deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
    piece.ok = last ? done == Z_STREAM_END : done == Z_OK && z.avail_in == 0;
    piece.deflated.assign(work.deflated.data(), work.deflated.data() + (room - z.avail_out));
    return piece;
}

std::vector<std::uint8_t> png_stream_checksum::header()
{
    // zlib's header: deflate with a 32 KiB window, the level's class (0
    // fastest .. 3 best), and a check making the pair a multiple of 31.
    const int level_class = deflate_level <= 1 ? 0 : deflate_level <= 5 ? 1 : deflate_level == 6 ? 2 : 3;
    const int first = 0x78;
    int second = level_class << 6;
    second += 31 - (first * 256 + second) % 31;
    return {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second)};
}

void png_stream_checksum::add(const png_piece& piece)
{
    adler_ = static_cast<std::uint32_t>(
        adler32_combine(adler_, piece.adler, static_cast<z_off_t>(piece.filtered_bytes)));
}

std::vector<std::uint8_t> png_stream_checksum::trailer() const
{
    return {static_cast<std::uint8_t>(adler_ >> 24), static_cast<std::uint8_t>(adler_ >> 16),
            static_cast<std::uint8_t>(adler_ >> 8), static_cast<std::uint8_t>(adler_)};
}
