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
}

TEST(Similar, KeepsCandidatesAboveThresholdLeastSimilarFirst) {
    EXPECT_EQ(similar("profle", {"issue", "project", "team", "profile"}),
              (std::vector<std::string>{"project", "profile"}));
    EXPECT_TRUE(similar("zzz", {"issue", "team"}).empty());
}

TEST(Utf8, ValidatesSequences) {
    EXPECT_TRUE(is_valid_utf8("plain ascii"));
    EXPECT_TRUE(is_valid_utf8("ü € 𝄞"));
    EXPECT_FALSE(is_valid_utf8("\xff"));
    EXPECT_FALSE(is_valid_utf8("\xc3"));          // cut short
    EXPECT_FALSE(is_valid_utf8("\xc0\xaf"));      // overlong
    EXPECT_FALSE(is_valid_utf8("\xed\xa0\x80"));  // surrogate
}

}  // namespace
}  // namespace cmdline
