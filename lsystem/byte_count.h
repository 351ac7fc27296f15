// byte_count.h - how often a byte occurs in an expanded text.
//
// Every walk starts by counting bytes over the whole text (its branches'
// "[" and "]", the measuring walk's heading changes), and a byte-at-a-time
// loop is not vectorised at -O2: eight bytes are compared at a time here,
// with plain integer arithmetic, the same on every processor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Occurrences of `wanted` in `text`.
inline std::size_t count_byte(std::string_view text, unsigned char wanted)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7fu;
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        const std::uint64_t v = word ^ (ones * wanted);  // zero bytes where equal
        // Bit 7 of each byte of (v & low7) + low7 | v is set exactly when
        // that byte of v is not zero; no carry crosses bytes. The bits left,
        // one a byte, are summed into the top byte by a multiply (a popcount
        // without the instruction is a call).
        const std::uint64_t equal = ~(((v & low7) + low7) | v | low7) >> 7;
        count += static_cast<std::size_t>((equal * ones) >> 56);
    }
    for (; i < text.size(); ++i)
        count += static_cast<unsigned char>(text[i]) == wanted;
    return count;
}
