#include "unitext/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace unitext {
namespace {

// Only A-Z fold: letters beyond ASCII, their UTF-8 bytes and the symbols
// next to the letters in the table ('@' before 'A', '[' after 'Z') stay.
TEST(Ascii, FoldsOnlyTheAsciiCapitals) {
    struct Case {
        std::string_view text, lower;
    };
    const Case cases[] = {
        {"", ""},
        {"Content-Type", "content-type"},
        {"@AZ[`az{", "@az[`az{"},
        {"\xC3\x89T\xC3\x89", "\xC3\x89t\xC3\x89"},  // "ÉTÉ": É is not ASCII
        {std::string_view("A\0B", 3), std::string_view("a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(ascii_lower(c.text), c.lower) << c.text;
}

TEST(Ascii, ComparesIgnoringAsciiCaseAndNothingElse) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {"LocalHost", "localhost", true},
        {"x-ratelimit-requests-remaining", "X-RateLimit-Requests-Remaining", true},
        {"INF", "inf", true},
        {"inf", "infinity", false},  // a prefix is not the word
        {"localhost.", "localhost", false},
        {"\xC3\x89", "\xC3\xA9", false},  // É and é: no Unicode folding
        {"@", "`", false},                // 0x40 and 0x60 differ by the case bit but are no letters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(equal_ignoring_ascii_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(equal_ignoring_ascii_case(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

TEST(Ascii, TellsAsciiTextFromTextWithAnyHighByte) {
    EXPECT_TRUE(is_ascii(""));
    EXPECT_TRUE(is_ascii(std::string_view("\x00\x7F", 2)));
    EXPECT_FALSE(is_ascii("abc\x80"));
    EXPECT_FALSE(is_ascii("\xC3\xA9t\xC3\xA9"));
}

}  // namespace
}  // namespace unitext
