// Finding the next byte that needs attention in a long text. Most bytes of
// the texts the program reads and writes (JSON strings, tool output) need
// none, so the scan looks at sixteen bytes at once and leaves the plain
// runs between the stops to be copied, or passed over, whole.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace unitext {

// The bytes a scan stops at: the C0 controls (0x00..0x1F) when `controls`,
// every byte from 0x80 up when `non_ascii`, and the first `exact_count`
// bytes of `exact`.
struct StopBytes {
    bool controls = false;
    bool non_ascii = false;
    std::array<char, 4> exact{};
    std::size_t exact_count = 0;

    constexpr bool stops_at(char byte) const {
        const auto b = static_cast<unsigned char>(byte);
        if (controls && b < 0x20) return true;
        if (non_ascii && b >= 0x80) return true;
        for (std::size_t k = 0; k < exact_count; ++k)
            if (byte == exact[k]) return true;
        return false;
    }
};

namespace detail {

// Sixteen bytes as one value; the compiler keeps it in a vector register
// where the machine has them and in plain words where it does not.
typedef std::uint8_t Block __attribute__((vector_size(16)));

// Each byte of the block that S stops at as 0xFF, the others as 0.
template <StopBytes S>
Block stops_in(Block b) {
    Block hit = {};
    if constexpr (S.controls) hit |= reinterpret_cast<Block>(b < 0x20);
    if constexpr (S.non_ascii) hit |= reinterpret_cast<Block>(b >= 0x80);
    [&]<std::size_t... K>(std::index_sequence<K...>) {
        ((hit |= reinterpret_cast<Block>(b == static_cast<std::uint8_t>(S.exact[K]))), ...);
    }
    (std::make_index_sequence<S.exact_count>());
    return hit;
}

// The offset of the first marked byte of a block, 16 when none is.
inline std::size_t first_marked(Block hit) {
#if defined(__SSE2__)
    const int mask = _mm_movemask_epi8(reinterpret_cast<__m128i>(hit));
    return mask == 0 ? sizeof hit : static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
#else
    std::array<std::uint64_t, 2> words;
    std::memcpy(words.data(), &hit, sizeof hit);
    for (std::size_t w = 0; w < words.size(); ++w) {
        if (words[w] == 0) continue;
        const int bit = std::endian::native == std::endian::little ? std::countr_zero(words[w])
                                                                   : std::countl_zero(words[w]);
        return w * 8 + static_cast<std::size_t>(bit) / 8;
    }
    return sizeof hit;
#endif
}

// Eight bytes as one word, for what is left under a block: the high bit of
// each byte that S stops at is set, and maybe of some bytes after the first
// such byte too (a borrow runs on into them), never of one before it.
template <StopBytes S>
std::uint64_t stops_in(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    // The high bit of each byte below `bound`, when no byte is from 0x80 up.
    auto below = [](std::uint64_t w, std::uint8_t bound) { return (w - kOnes * bound) & ~w & kHighs; };
    std::uint64_t hit = 0;
    if constexpr (S.controls) hit |= below(word, 0x20);
    if constexpr (S.non_ascii) hit |= word & kHighs;
    for (std::size_t k = 0; k < S.exact_count; ++k)
        hit |= below(word ^ (kOnes * static_cast<std::uint8_t>(S.exact[k])), 1);
    return hit;
}

// Whether each byte value is one S stops at.
template <StopBytes S>
inline constexpr std::array<bool, 256> kStopTable = [] {
    std::array<bool, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b) table[b] = S.stops_at(static_cast<char>(b));
    return table;
}();

}  // namespace detail

// The first byte in [p, end) that S stops at, or end. Never reads outside
// that range.
template <StopBytes S>
const char* find_stop(const char* p, const char* end) {
    static_assert(S.exact_count <= S.exact.size());
    while (end - p >= static_cast<std::ptrdiff_t>(sizeof(detail::Block))) {
        detail::Block b;
        std::memcpy(&b, p, sizeof b);
        const std::size_t at = detail::first_marked(detail::stops_in<S>(b));
        if (at < sizeof b) return p + at;
        p += sizeof b;
    }
    if constexpr (std::endian::native == std::endian::little) {
        if (end - p >= static_cast<std::ptrdiff_t>(sizeof(std::uint64_t))) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t hit = detail::stops_in<S>(word);
            if (hit != 0) return p + std::countr_zero(hit) / 8;
            p += sizeof word;
        }
    }
    while (p != end && !detail::kStopTable<S>[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

// The position of the first byte of text at or after `from` that S stops
// at, or text.size().
template <StopBytes S>
std::size_t find_stop(std::string_view text, std::size_t from) {
    return static_cast<std::size_t>(find_stop<S>(text.data() + from, text.data() + text.size()) -
                                    text.data());
}

}  // namespace unitext
