/*
 * Checks to_valid_utf8 and trim_white_space against ICU. Replacement is compared with hand-written
 * cases and with ICU's U8_NEXT reading of random bytes. Trimming is tried with every scalar value
 * placed at both ends and in the middle, judged by u_isUWhiteSpace.
 */
#include "unicode/text.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <random>
#include <string>

namespace unicode {
namespace {

// ICU's own lossy reading: U+FFFD for each ill-formed stretch U8_NEXT skips.
std::string icu_valid(std::string_view text) {
    std::string out;
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT moves i past one maximal subpart and sets c negative when that subpart is
        // ill-formed.
        U8_NEXT(s, i, length, c);
        if (c < 0) c = 0xFFFD;
        char encoded[4];
        std::int32_t n = 0;
        // At most four bytes are written, which is room for any scalar, including U+FFFD's three.
        U8_APPEND_UNSAFE(encoded, n, c);
        out.append(encoded, static_cast<std::size_t>(n));
    }
    return out;
}

std::string encode(UChar32 c) {
    char encoded[4];
    std::int32_t n = 0;
    U8_APPEND_UNSAFE(encoded, n, c);
    return std::string(encoded, static_cast<std::size_t>(n));
}

TEST(ToValidUtf8, ReplacesEachMaximalSubpartOnce) {
    struct Case {
        std::string_view in, out;
    };
    const Case cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xC3\x28", "\xEF\xBF\xBD("},
        {"a\xE2\x82", "a\xEF\xBF\xBD"},  // a truncated sequence is one subpart
        {"\xF0\x80\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong: four
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // a surrogate
        {"\xFF x", "\xEF\xBF\xBD x"},
    };
    for (const Case& c : cases) EXPECT_EQ(to_valid_utf8(c.in), c.out) << c.in;
}

TEST(ToValidUtf8, AgreesWithIcuOnRandomBytes) {
    // A fixed seed makes any failing input repeat from run to run.
    std::mt19937 random(20);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20000; ++round) {
        // Lengths cycle from 0 through 8, so short ill-formed runs meet the end of the text often.
        std::string text(static_cast<std::size_t>(round % 9), '\0');
        for (char& b : text) b = static_cast<char>(byte(random));
        ASSERT_EQ(to_valid_utf8(text), icu_valid(text));
    }
}

TEST(TrimWhiteSpace, CutsEveryWhiteSpaceCharacterAtBothEndsOnly) {
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are skipped because they have no UTF-8 form.
        if (U_IS_SURROGATE(c)) continue;
        const std::string ch = encode(c);
        // The same character is also put between "a" and "b", to show that only the ends are cut.
        const std::string text = ch + "a" + ch + "b" + ch;
        const std::string_view trimmed = trim_white_space(text);
        if (u_isUWhiteSpace(c)) {
            ASSERT_EQ(trimmed, "a" + ch + "b") << std::hex << c;
        } else {
            ASSERT_EQ(trimmed, text) << std::hex << c;
        }
    }
}

TEST(TrimWhiteSpace, EdgeCases) {
    EXPECT_EQ(trim_white_space(""), "");
    // U+3000 is a three-byte white space, so multi-byte spaces are trimmed too.
    EXPECT_EQ(trim_white_space(" \t\n\xE3\x80\x80 "), "");  // U+3000 only
    EXPECT_EQ(trim_white_space("  two words\n"), "two words");
    EXPECT_EQ(trim_white_space(" \xC3 "), "\xC3");  // an ill-formed byte is kept
    EXPECT_EQ(trim_white_space("x\xC2\x85"), "x");  // U+0085 NEXT LINE
}

}  // namespace
}  // namespace unicode
