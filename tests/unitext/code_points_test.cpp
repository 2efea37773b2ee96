#include "unitext/code_points.h"

#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace unitext {
namespace {

// (code point, offset after it) for each step through `text`.
using Steps = std::vector<std::pair<CodePoint, std::size_t>>;

Steps ours(std::string_view text) {
    Steps steps;
    for (std::size_t i = 0; i < text.size();) {
        const CodePoint c = next_code_point(text, i);
        steps.emplace_back(c, i);
    }
    return steps;
}

Steps icus(std::string_view text) {
    Steps steps;
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        steps.emplace_back(c, static_cast<std::size_t>(i));
    }
    return steps;
}

std::string hex(std::string_view text) {
    std::string out;
    for (unsigned char b : text) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
        out += ' ';
    }
    return out;
}

// Each sequence's steps, written out by hand from Unicode's rule of maximal
// subparts, and checked against ICU as well.
TEST(CodePoints, HandPickedSequences) {
    const CodePoint bad = kIllFormed;
    const std::pair<std::string, Steps> cases[] = {
        {"a\x7f", {{'a', 1}, {0x7F, 2}}},
        {std::string("\0", 1), {{0, 1}}},
        {"\xC2\x80\xDF\xBF", {{0x80, 2}, {0x7FF, 4}}},
        {"\xE0\xA0\x80\xEF\xBF\xBF", {{0x800, 3}, {0xFFFF, 6}}},
        {"\xED\x9F\xBF\xEE\x80\x80", {{0xD7FF, 3}, {0xE000, 6}}},
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {{0x10000, 4}, {0x10FFFF, 8}}},
        // Lone trail bytes and bytes that never lead.
        {"\x80\xBF", {{bad, 1}, {bad, 2}}},
        {"\xC0\xAF\xC1\xBF", {{bad, 1}, {bad, 2}, {bad, 3}, {bad, 4}}},
        {"\xF5\x80\xFF", {{bad, 1}, {bad, 2}, {bad, 3}}},
        // Overlong forms: the second byte is already out of range.
        {"\xE0\x80\x80", {{bad, 1}, {bad, 2}, {bad, 3}}},
        {"\xF0\x8F\xBF\xBF", {{bad, 1}, {bad, 2}, {bad, 3}, {bad, 4}}},
        // Surrogates, and values above U+10FFFF.
        {"\xED\xA0\x80", {{bad, 1}, {bad, 2}, {bad, 3}}},
        {"\xED\xBF\xBF", {{bad, 1}, {bad, 2}, {bad, 3}}},
        {"\xF4\x90\x80\x80", {{bad, 1}, {bad, 2}, {bad, 3}, {bad, 4}}},
        // Truncated: the valid start is one ill-formed step, then what follows.
        {"\xC3", {{bad, 1}}},
        {"\xE2\x82", {{bad, 2}}},
        {"\xF0\x9F\x98", {{bad, 3}}},
        {"\xF0\x9F\x98"
         "A",
         {{bad, 3}, {'A', 4}}},
        {"\xE2\x82\xC2\xA2", {{bad, 2}, {0xA2, 4}}},
        {"\xF1\x80\xE0\xA0\x80", {{bad, 2}, {0x800, 5}}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(hex(text));
        EXPECT_EQ(ours(text), expected);
        EXPECT_EQ(icus(text), expected);
    }
}

// Calls `check(text)` on every string of up to four bytes drawn from the
// bytes at which the rules change, so each boundary meets each other in each
// position.
template <class Check>
void for_each_boundary_string(Check check) {
    const std::string bytes(
        "\x00\x41\x7F\x80\x8F\x90\x9F\xA0\xBF\xC0\xC1\xC2\xDF\xE0\xE1\xEC\xED\xEE\xEF\xF0\xF1\xF3"
        "\xF4\xF5\xFF",
        25);
    std::string text;
    auto visit = [&](auto&& self, int depth) -> void {
        check(std::string_view(text));
        if (depth == 4) return;
        for (char b : bytes) {
            text.push_back(b);
            self(self, depth + 1);
            text.pop_back();
        }
    };
    visit(visit, 0);
}

TEST(CodePoints, AllShortStringsOfBoundaryBytes) {
    int differences = 0;
    for_each_boundary_string([&](std::string_view text) {
        if (ours(text) != icus(text) && ++differences <= 10) ADD_FAILURE() << hex(text);
    });
    EXPECT_EQ(differences, 0);
}

// Well-formed exactly when ICU steps through the text without an
// ill-formed sequence.
TEST(CodePoints, WellFormedAsIcu) {
    int differences = 0;
    for_each_boundary_string([&](std::string_view text) {
        bool icu_well_formed = true;
        for (const auto& [c, after] : icus(text)) icu_well_formed = icu_well_formed && c >= 0;
        if (is_well_formed(text) != icu_well_formed && ++differences <= 10) ADD_FAILURE() << hex(text);
    });
    EXPECT_EQ(differences, 0);
    EXPECT_TRUE(is_well_formed(""));
    EXPECT_TRUE(is_well_formed("plain \xC3\xBC \xE2\x82\xAC \xF0\x9D\x84\x9E"));
    EXPECT_FALSE(is_well_formed("plain \xC3"));
}

// Longer random strings, mostly of lead and trail bytes so that sequences
// run into one another.
TEST(CodePoints, RandomStringsAgreeWithIcu) {
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> any_byte(0, 255);
    std::uniform_int_distribution<int> trail(0x80, 0xBF);
    std::uniform_int_distribution<int> lead(0xC0, 0xFF);
    int differences = 0;
    for (int n = 0; n < 200000; ++n) {
        std::string text(static_cast<std::size_t>(length(random)), '\0');
        for (char& b : text) {
            const int k = kind(random);
            b = static_cast<char>(k < 4 ? trail(random) : k < 7 ? lead(random) : any_byte(random));
        }
        if (ours(text) != icus(text) && ++differences <= 10) ADD_FAILURE() << hex(text);
    }
    EXPECT_EQ(differences, 0);
}

// Counting and cutting read text as lossy decoding does: each ill-formed
// stretch is one scalar value, and no sequence is split.
TEST(CodePoints, CountsAndCutsScalarValues) {
    const struct {
        std::string_view text;
        std::size_t count;
        std::size_t n;
        std::string_view first;
    } cases[] = {
        {"", 0, 3, ""},
        {"abcdefghijklm", 13, 12, "abcdefghijkl"},
        {"abc", 3, 0, ""},
        {"h\u00e9llo", 5, 2, "h\u00e9"},
        {"\u20ac\u20ac\u20ac", 3, 2, "\u20ac\u20ac"},
        {"a\U0001F600b", 3, 2, "a\U0001F600"},
        {"a\x80"
         "b\xE2\x82",
         4, 4,
         "a\x80"
         "b\xE2\x82"},
        {"\xE2\x82"
         "b",
         2, 1, "\xE2\x82"},
        {"\xC0\xAF", 2, 1, "\xC0"},  // an overlong form: two stretches
        {"\xF0\x9F\x98\xF0\x9F\x98\x80", 2, 1, "\xF0\x9F\x98"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.text));
        EXPECT_EQ(scalar_count(c.text), c.count);
        EXPECT_EQ(first_scalars(c.text, c.n), c.first);
        EXPECT_EQ(scalar_count(c.text), icus(c.text).size());
        const std::u32string decoded = decode_lossy(c.text);
        ASSERT_EQ(decoded.size(), c.count);
        const Steps steps = icus(c.text);
        for (std::size_t k = 0; k < steps.size(); ++k) {
            EXPECT_EQ(decoded[k], steps[k].first < 0 ? U'\uFFFD' : static_cast<char32_t>(steps[k].first));
        }
    }
}

TEST(CodePoints, EncodesAsIcu) {
    for (CodePoint c = 0; c <= 0x10FFFF; ++c) {
        if (U_IS_SURROGATE(c)) continue;
        std::string ours;
        append_code_point(ours, c);
        char encoded[4];
        std::int32_t n = 0;
        U8_APPEND_UNSAFE(encoded, n, c);
        ASSERT_EQ(ours, std::string_view(encoded, static_cast<std::size_t>(n))) << c;
    }
}

TEST(CodePoints, TrailBytesAsIcu) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(is_trail_byte(static_cast<char>(b)), U8_IS_TRAIL(static_cast<std::uint8_t>(b)));
    }
}

}  // namespace
}  // namespace unitext
