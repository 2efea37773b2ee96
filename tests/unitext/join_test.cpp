/*
 * Checks that join puts the separator only between neighbouring words, across an empty list, one
 * word, empty words and an empty separator.
 */
#include "unitext/join.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace unitext {
namespace {

TEST(Join, PutsTheSeparatorBetweenWordsOnly) {
    struct Case {
        std::vector<std::string> words;
        std::string_view separator, joined;
    };
    const Case cases[] = {
        {{}, ",", ""},
        {{"one"}, ", ", "one"},
        {{"issue", "list"}, " ", "issue list"},
        {{"a", "", "b", ""}, ",", "a,,b,"},  // empty words keep their place
        {{"x", "y"}, "", "xy"},
    };
    // The expected string is streamed on failure so the case that broke can be told apart.
    for (const Case& c : cases) EXPECT_EQ(join(c.words, c.separator), c.joined) << c.joined;
}

}  // namespace
}  // namespace unitext
