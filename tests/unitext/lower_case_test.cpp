#include "unitext/lower_case.h"

#include <gtest/gtest.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <string>
#include <vector>

namespace unitext {
namespace {

// ICU's full lower case of well-formed UTF-8 in the root locale.
std::string icu_lower(std::string_view text) {
    std::vector<UChar> source(text.size() * 2 + 1);
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8(source.data(), static_cast<int32_t>(source.size()), &length, text.data(),
                  static_cast<int32_t>(text.size()), &error);
    std::vector<UChar> lowered(static_cast<std::size_t>(length) * 3 + 16);
    const int32_t lowered_length =
        u_strToLower(lowered.data(), static_cast<int32_t>(lowered.size()), source.data(), length, "", &error);
    std::string out(static_cast<std::size_t>(lowered_length) * 3, '\0');
    int32_t out_length = 0;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &out_length, lowered.data(), lowered_length,
                &error);
    EXPECT_TRUE(U_SUCCESS(error)) << u_errorName(error);
    out.resize(static_cast<std::size_t>(out_length));
    return out;
}

std::string encode(UChar32 c) {
    char encoded[4];
    int32_t n = 0;
    U8_APPEND_UNSAFE(encoded, n, c);
    return std::string(encoded, static_cast<std::size_t>(n));
}

TEST(LowerCase, MapsAsIcuRootLocaleDoes) {
    const struct {
        std::string_view text;
        std::string_view lower;
    } cases[] = {
        {"", ""},
        {"ENG-12 Fix Login", "eng-12 fix login"},
        {"\xC3\x80\xC3\x89t\xC3\xA9", "\xC3\xA0\xC3\xA9t\xC3\xA9"},  // ÀÉté
        {"\xCE\xA3\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xB1\xCF\x82"},    // ΣΑΣ -> σας
        {"\xCE\xA3", "\xCF\x83"},                                    // a sigma alone ends no word
        {"\xCE\x91\xCE\xA3.", "\xCE\xB1\xCF\x82."},                  // ΑΣ. ends one
        {"\xCE\x91'\xCE\xA3", "\xCE\xB1'\xCF\x82"},                  // past a case-ignorable apostrophe
        {"\xCE\x91\xCE\xA3'\xCE\x91", "\xCE\xB1\xCF\x83'\xCE\xB1"},  // the word goes on after it
        {"\xC4\xB0", "i\xCC\x87"},                                   // İ grows
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},                    // Deseret, beyond the BMP
        {"\xC7\x85\xC7\x84", "\xC7\x86\xC7\x86"},                    // ǅǄ, title and upper case
        {"A\xFF"
         "B",
         "a\xEF\xBF\xBD"
         "b"},                  // ill-formed
        {"\xE2\x84\xAA", "k"},  // Kelvin sign
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(to_lower(c.text), c.lower);
        if (c.text.find('\xFF') == std::string_view::npos) {
            EXPECT_EQ(icu_lower(c.text), c.lower);
        }
    }
}

// Each code point on its own, then at the end of a word after a capital
// sigma, and between a letter and a sigma: the contexts that decide the
// final form of sigma, with every code point in the place that matters.
TEST(LowerCase, EveryCodePointAgreesWithIcu) {
    int differences = 0;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (U_IS_SURROGATE(c)) continue;
        const std::string one = encode(c);
        for (const std::string& text : {one, "A\xCE\xA3" + one, "A" + one + "\xCE\xA3"}) {
            if (to_lower(text) != icu_lower(text) && ++differences <= 10) {
                char name[16];
                std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
                ADD_FAILURE() << name << " in \"" << text << "\"";
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST(LowerCase, LongTextsThatGrowAreMappedWhole) {
    std::string text;
    std::string lower;
    for (int i = 0; i < 100; ++i) {
        text += "\xC4\xB0";
        lower += "i\xCC\x87";
    }
    EXPECT_EQ(to_lower(text), lower);
}

}  // namespace
}  // namespace unitext
