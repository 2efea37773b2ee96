#include "strictjson/found.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The cases pin the edges where the form switches: 0.00001 stays plain but 0.000001 takes an
// exponent, and 1e15 stays plain but 1e16 takes one.
TEST(Found, FloatsUseShortestDigitsPlainOrWithExponent) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2.0, "2.0"},
        {0.5, "0.5"},
        {0.00001, "0.00001"},
        {0.000001, "1e-6"},
        {1e16, "1e+16"},
        {1.5e20, "1.5e+20"},
        {1e15, "1000000000000000.0"},
        {1.5e-7, "1.5e-7"},
        {1.2345678901234568e+20, "1.2345678901234568e+20"},
        {123.25, "123.25"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    };
    // found_float adds the kind name and backticks around the same formatted text.
    for (const auto& c : cases) EXPECT_EQ(strictjson::format_float(c.value), c.text) << c.text;
    EXPECT_EQ(strictjson::found_float(2.0), "floating point `2.0`");
}

TEST(Found, StringsEscapeWhatCannotBeSeen) {
    const struct {
        std::string_view text;
        const char* quoted;
    } cases[] = {
        {"plain", R"("plain")"},
        {"q\"\n\x1b", R"("q\"\n\u{1b}")"},
        {std::string_view("\\\t\r\0", 4), R"("\\\t\r\0")"},
        {"\x7f", R"("\u{7f}")"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"e\xCC\x81", R"("e\u{301}")"},                   // a combining accent
        {"\xE2\x80\x8B\xC2\xA0", R"("\u{200b}\u{a0}")"},  // zero-width and no-break spaces
        {"'", R"("'")"},
        {"\xEE\x80\x80\xF3\xB0\x80\x80", R"("\u{e000}\u{f0000}")"},  // private use
        // Bytes that are no UTF-8: one mark for each stretch that one
        // replacement character stands for.
        {"a\xE2\x82"
         "b\xFF\xC3",
         R"("a\u{fffd}b\u{fffd}\u{fffd}")"},
        {"\xED\xA0\x80", R"("\u{fffd}\u{fffd}\u{fffd}")"},  // an encoded surrogate
    };
    // "a\xE2\x82" yields one replacement for the truncated two-byte start. "\xFF" and the lone
    // "\xC3" yield one each. In the surrogate case each of the three bytes is marked on its own.
    for (const auto& c : cases) EXPECT_EQ(strictjson::quote_string(c.text), c.quoted) << c.quoted;
    // found_string prefixes the kind name to the quoted text.
    EXPECT_EQ(strictjson::found_string("x"), "string \"x\"");
}

TEST(Found, RecordExpectations) {
    EXPECT_EQ(strictjson::struct_expected("Team"), "struct Team");
    // The count takes the plural here and the singular "element" when it is 1.
    EXPECT_EQ(strictjson::struct_with_elements("Team", 3), "struct Team with 3 elements");
    EXPECT_EQ(strictjson::struct_with_elements("LinearctlProfile", 1),
              "struct LinearctlProfile with 1 element");
}

}  // namespace
