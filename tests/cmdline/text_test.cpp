#include "cmdline/text.h"

#include <gtest/gtest.h>

#include "cmdline/parser.h"

namespace cmdline {
namespace {

TEST(Jaro, MatchesTheTextbookValues) {
    EXPECT_NEAR(jaro("martha", "marhta"), 0.944444, 1e-6);
    EXPECT_NEAR(jaro("dixon", "dicksonx"), 0.766667, 1e-6);
    EXPECT_NEAR(jaro("jellyfish", "smellyfish"), 0.896296, 1e-6);
    EXPECT_DOUBLE_EQ(jaro("", ""), 1.0);
    EXPECT_DOUBLE_EQ(jaro("a", ""), 0.0);
    EXPECT_DOUBLE_EQ(jaro("abc", "xyz"), 0.0);
    EXPECT_DOUBLE_EQ(jaro("same", "same"), 1.0);
    // Counted in characters, not bytes.
    EXPECT_DOUBLE_EQ(jaro("é", "é"), 1.0);
    EXPECT_NEAR(jaro("héllo", "hello"), jaro("hxllo", "hello"), 1e-12);
    // A cut-off sequence is a replacement character, not the letter its
    // lead byte happens to number.
    EXPECT_DOUBLE_EQ(jaro("\xC3", "\xC3\x83"), 0.0);
    EXPECT_NEAR(jaro("h\xE2\x82llo", "hello"), jaro("hxllo", "hello"), 1e-12);
}

TEST(Similar, KeepsCandidatesAboveThresholdLeastSimilarFirst) {
    EXPECT_EQ(similar("profle", {"issue", "project", "team", "profile"}),
              (std::vector<std::string>{"project", "profile"}));
    EXPECT_TRUE(similar("zzz", {"issue", "team"}).empty());
}

}  // namespace
}  // namespace cmdline
