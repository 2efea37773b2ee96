#include "render/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vl::render;

TEST(TruncateChars, CountsCharactersNotBytesAndNeverSplitsASequence) {
    struct Case {
        std::string text;
        std::size_t n;
        std::string want;
    };
    const Case cases[] = {
        {"abcdefghijklm", 12, "abcdefghijkl"},
        {"abcdefghijkl", 12, "abcdefghijkl"},
        {"", 3, ""},
        {"h\u00e9llo", 2, "h\u00e9"},               // 2-byte sequence kept whole
        {"\u20ac\u20ac\u20ac", 2, "\u20ac\u20ac"},  // 3-byte sequences
        {"a\U0001F600b", 2, "a\U0001F600"},         // 4-byte sequence
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 12,
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
        {"abc", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(truncate_chars(c.text, c.n), c.want) << c.text;
    EXPECT_EQ(char_count("a\u00e9\u20ac\U0001F600"), 4u);
    // Broken input: a stray continuation byte and a cut-off sequence count as
    // one character each and are never split.
    EXPECT_EQ(char_count("a\x80"
                         "b\xe2\x82"),
              4u);
    EXPECT_EQ(truncate_chars("\xe2\x82"
                             "b",
                             1),
              "\xe2\x82");
}

TEST(AppendPadded, PadsToTheWidthInCharactersAndNeverShortens) {
    std::string out;
    append_padded(out, "\u00e9t\u00e9", 5);
    EXPECT_EQ(out, "\u00e9t\u00e9  ");
    out.clear();
    append_padded(out, "toolong", 3);
    EXPECT_EQ(out, "toolong");
}

}  // namespace
