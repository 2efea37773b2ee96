/*
 * Tests the tokenizer, the stop words and the fitted scorer, with expected numbers worked by hand.
 * Tokenizing splits on Unicode White_Space and lowercases only ASCII. It drops tokens under three
 * bytes and stop words, both tested before trimming, then trims characters that are neither
 * letters nor numbers from both ends. The expected idf values match ln((1 + documents) / (1 +
 * documents holding the term)) + 1. The expected scores match the cosine between the query's and
 * each document's count-times-idf vectors, kept when at or above the scorer's minimum and ranked
 * best first.
 */
#include "rolegraph/tfidf_scorer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace rolegraph {
namespace {

using Tokens = std::vector<std::string>;

// Each case is traced through the order split, length check, stop-word check, trim, drop if empty;
// "ab." survives only because its length is counted before the dot goes.
TEST(TfidfTokenize, SplitsFoldsFiltersAndTrims) {
    // The minimum plays no part in tokenizing; any value would do here.
    const TfidfScorer scorer(0.3);
    struct Case {
        std::string text;
        Tokens expected;
    };
    // The cases include separators outside ASCII (U+00A0, U+3000, U+2028) and a lookalike that is
    // not one (U+200B), because a byte-level split would get them wrong.
    const std::vector<Case> cases = {
        {"The Issue,", {"issue"}},  // stop word dropped, comma trimmed
        {"ab", {}},                 // shorter than three bytes
        {"ab.", {"ab"}},            // length is taken before trimming
        {"the,", {"the"}},          // stop words are tested untrimmed
        {"...", {}},                // nothing left after trimming
        {"to-do", {"to-do"}},       // inner punctuation stays
        {"--x--", {"x"}},
        {"\xc3\x89"
         "clair",
         {"\xc3\x89"
          "clair"}},  // only ASCII capitals are lowered
        {"abc\xc2\xa0"
         "def",
         {"abc", "def"}},  // U+00A0 separates
        {"abc\xe3\x80\x80"
         "def\xe2\x80\xa8"
         "ghi",
         {"abc", "def", "ghi"}},  // U+3000, U+2028
        {"  tabs\tand\nlines\r\x0b\x0c"
         "end  ",
         {"tabs", "lines", "end"}},
        {"abc\xe2\x80\x8b"
         "def",
         {"abc\xe2\x80\x8b"
          "def"}},                                     // U+200B is not White_Space
        {"\xc2\xbd\xc2\xbd!", {"\xc2\xbd\xc2\xbd"}},   // No: vulgar fractions count as numbers
        {"(\xe2\x85\xab)", {"\xe2\x85\xab"}},          // Nl: roman numeral twelve
        {"\xd9\xa3\xd9\xa4", {"\xd9\xa3\xd9\xa4"}},    // Nd: Arabic-Indic digits
        {"caf\xc3\xa9\xe2\x80\x94", {"caf\xc3\xa9"}},  // em dash trimmed, é kept
        {"LIST Linear ISSUES", {"list", "linear", "issues"}},
        {"\xff"
         "abc\xfe",
         {"abc"}},  // ill-formed UTF-8 is neither letter nor number
        {"ab\xff", {"ab"}},
        {"", {}},
    };
    // Streaming the text into the failure message names the case that failed.
    for (const Case& c : cases) EXPECT_EQ(scorer.tokenize(c.text), c.expected) << c.text;
}

// Passing "The" and "theirs" as non-stop words shows the test is exact and case sensitive, so it
// only sees lowercase words once tokenizing has folded them.
TEST(TfidfTokenize, BuiltInStopWordsAreExactlyTheTwentySix) {
    const std::vector<std::string> stop = {"the",  "and",  "for",  "are",   "but",  "not",  "you",
                                           "all",  "can",  "her",  "was",   "one",  "our",  "out",
                                           "has",  "have", "been", "this",  "that", "with", "when",
                                           "from", "into", "will", "which", "their"};
    for (const auto& w : stop) EXPECT_TRUE(is_stop_word(w)) << w;
    // Neither the empty string nor a two-letter word is in the set; shortness is filtered by
    // tokenize, not by the stop-word test.
    for (std::string_view w : {"The", "them", "issue", "", "a", "theirs"}) EXPECT_FALSE(is_stop_word(w)) << w;
}

TEST(TfidfTokenize, OwnStopWordSetReplacesTheBuiltIn) {
    // An empty set passed here turns stop-word filtering off entirely instead of falling back to
    // the built-in list.
    const TfidfScorer none(0.3, TfidfScorer::StopWords{});
    EXPECT_EQ(none.tokenize("the issue"), (Tokens{"the", "issue"}));
    // The own set fully replaces the built-in one: "the" now passes and "issue" is dropped.
    const TfidfScorer own(0.3, TfidfScorer::StopWords{"issue"});
    EXPECT_EQ(own.tokenize("the issue"), (Tokens{"the"}));
}

// Shares one fitted two-document corpus between the idf and the scoring tests, so their
// hand-worked numbers agree.
class WorkedExample : public ::testing::Test {
  protected:
    void SetUp() override {
        // Ids 3 and 5 are arbitrary; later calls look documents up by these ids, not by position.
        scorer.fit({{3, "create new Linear issue bug ticket"}, {5, "delete archive remove Linear issue"}});
    }
    TfidfScorer scorer{0.3};
};

// The stored tokens keep document order and duplicates, with case already folded.
TEST_F(WorkedExample, FitStoresTokensAndIdf) {
    EXPECT_EQ(scorer.doc_count(), 2u);
    EXPECT_EQ(scorer.document_tokens(3), (Tokens{"create", "new", "linear", "issue", "bug", "ticket"}));
    EXPECT_EQ(scorer.document_tokens(5), (Tokens{"delete", "archive", "remove", "linear", "issue"}));
    // "linear" and "issue" are in both documents: ln(3/3) + 1 = 1, exactly, so EXPECT_EQ on a
    // double is sound here.
    EXPECT_EQ(scorer.idf("linear"), 1.0);
    EXPECT_EQ(scorer.idf("issue"), 1.0);
    // "ticket" is in one of two documents: ln(3/2) + 1 ≈ 0.405465 + 1.
    EXPECT_NEAR(*scorer.idf("ticket"), 1.4054651081, 1e-9);
    EXPECT_NEAR(*scorer.idf("remove"), std::log(1.5) + 1.0, 1e-15);
    // A stop word never reaches the vocabulary, so it has no idf at all rather than a zero one.
    EXPECT_FALSE(scorer.idf("the").has_value());
}

// Worked for "new issue": the query is (new 1.4055, issue 1), norm 1.7249. Document 3 has four
// terms at 1.4055 and two at 1, norm 3.1466, and dot 2.9753, giving 0.5482. Document 5 shares only
// issue: 1 / (1.7249 × 2.8153) = 0.2059, below 0.3.
TEST_F(WorkedExample, ScoresBestFirstAboveTheMinimum) {
    struct Case {
        std::string query;
        std::vector<std::pair<std::uint64_t, double>> expected;
    };
    // For "Remove Linear issue", document 5 shares all three terms (dot 3.9753) and document 3 two
    // of them (dot 2). Both clear 0.3, so the order itself is checked.
    const std::vector<Case> cases = {
        {"new issue", {{3, 0.5481772278}}},  // document 5 scores 0.2059232257 and is dropped
        {"Delete the issue", {{5, 0.6126899979}}},
        {"Remove Linear issue", {{5, 0.7082062795}, {3, 0.3187840218}}},
        {"the and for", {}},      // stop words only
        {"ab . ,,", {}},          // short words and punctuation only
        {"unrelated words", {}},  // no term has an idf
    };
    for (const Case& c : cases) {
        const auto got = scorer.score(c.query);
        ASSERT_EQ(got.size(), c.expected.size()) << c.query;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.expected[i].first) << c.query;
            EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-9) << c.query;
        }
    }
    // With a zero minimum the same corpus keeps the 0.2059 that the 0.3 scorer dropped, which
    // shows the cut comes only from the minimum.
    TfidfScorer low(0.0);
    low.fit({{3, "create new Linear issue bug ticket"}, {5, "delete archive remove Linear issue"}});
    const auto both = low.score("new issue");
    ASSERT_EQ(both.size(), 2u);
    // Index 1 is the weaker document 5, which ranks below document 3.
    EXPECT_NEAR(both[1].second, 0.2059232257, 1e-9);
}

// Scoring before any fit and after a fit of nothing both give an empty ranking rather than
// failing.
TEST(TfidfScorer, EmptyBeforeFitAndAfterEmptyFit) {
    TfidfScorer scorer(0.0);
    EXPECT_TRUE(scorer.score("issue").empty());
    // An empty fit leaves the document count at zero, so no idf has to be computed with no
    // documents.
    scorer.fit({});
    EXPECT_TRUE(scorer.score("issue").empty());
    EXPECT_EQ(scorer.doc_count(), 0u);
}

// A document whose text tokenizes to nothing still counts toward the document total that idf uses.
TEST(TfidfScorer, TokenlessDocumentCountsButNeverScores) {
    TfidfScorer scorer(0.0);
    // Document 1 loses "the" and "and" as stop words, "ab" as too short, and "..." to trimming.
    scorer.fit({{1, "the and ab ..."}, {2, "alpha beta"}});
    EXPECT_EQ(scorer.doc_count(), 2u);
    // An empty token list, which is distinct from the empty optional that an unknown id gives.
    EXPECT_EQ(scorer.document_tokens(1), Tokens{});
    // doc_count 2 with df 1 gives ln(3/2) + 1, not the 1.0 of a single document.
    EXPECT_NEAR(*scorer.idf("alpha"), std::log(1.5) + 1.0, 1e-15);
    // "the" is dropped from the query. Even with a zero minimum, document 1 never appears, because
    // it shares no term.
    const auto got = scorer.score("alpha the");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 2u);
}

// The comparison with the minimum is inclusive: a score exactly equal to it is kept.
TEST(TfidfScorer, ScoreEqualToMinimumIsKept) {
    TfidfScorer scorer(1.0);
    // One document holding the term gives ln(2/2) + 1 = 1, and identical one-term vectors give a
    // cosine of exactly 1.0.
    scorer.fit({{7, "alpha"}});  // idf exactly 1, so the cosine is exactly 1
    EXPECT_EQ(scorer.score("alpha"), (TfidfScorer::Ranking{{7, 1.0}}));
}

// Term weight is the raw occurrence count times idf, so repetition shifts the score.
TEST(TfidfScorer, RepeatedTermsWeighByOccurrence) {
    TfidfScorer scorer(0.1);
    // "alpha" and "beta" each appear in two of three documents and share idf ln(4/3) + 1. "gamma"
    // has no overlap with the query and scores 0, below 0.1.
    scorer.fit({{1, "alpha alpha beta"}, {2, "alpha beta beta"}, {3, "gamma"}});
    // Query (w): document 1 gives 2w² / (w · w√5) = 2/√5 ≈ 0.894, and document 2 gives 1/√5 ≈
    // 0.447.
    const auto got = scorer.score("alpha");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, 1u);
    // Both terms share idf w; document 1 weighs (2w, w), document 2 (w, 2w).
    EXPECT_NEAR(got[0].second, 2.0 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(got[1].second, 1.0 / std::sqrt(5.0), 1e-12);
}

// A fit replaces the whole model: tokens, vocabulary and document count.
TEST(TfidfScorer, SecondFitForgetsTheFirst) {
    TfidfScorer scorer(0.0);
    scorer.fit({{1, "alpha"}, {2, "beta"}});
    // After refitting with one document, "gamma" has idf ln(2/2) + 1 = 1.
    scorer.fit({{9, "gamma delta"}});
    // Neither old term has an idf any more, so the query scores nothing.
    EXPECT_TRUE(scorer.score("alpha beta").empty());
    EXPECT_FALSE(scorer.idf("alpha").has_value());
    EXPECT_FALSE(scorer.document_tokens(1).has_value());
    EXPECT_EQ(scorer.doc_count(), 1u);
    EXPECT_EQ(scorer.idf("gamma"), 1.0);
    ASSERT_EQ(scorer.score("gamma").size(), 1u);
}

}  // namespace
}  // namespace rolegraph
