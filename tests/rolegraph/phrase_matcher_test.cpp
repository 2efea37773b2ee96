/*
 * Tests PhraseMatcher, which is built once from a list of phrases and then, through find_all,
 * reports non-overlapping matches in a text as a pattern index with start and end byte offsets.
 * The rules checked are: leftmost start first, then the longest phrase at that start, with only
 * ASCII letters folding case and ties going to the earlier phrase. An empty phrase matches at each
 * offset that does not end a reported match. build returns an error instead of a matcher when a
 * Limits field is exceeded. A random test holds find_all against a direct, slow reading of these
 * rules.
 */
#include "rolegraph/phrase_matcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace rolegraph {
namespace {

// Builds and searches in one step. A failed build is recorded as a test failure and gives no
// matches, so a broken case shows both failures.
std::vector<PhraseMatch> matches(std::vector<std::string_view> phrases, std::string_view text) {
    auto m = PhraseMatcher::build(phrases);
    EXPECT_TRUE(m.has_value());
    return m ? m->find_all(text) : std::vector<PhraseMatch>{};
}

TEST(PhraseMatcher, LeftmostLongestAsciiCaseInsensitiveNonOverlapping) {
    // Patterns 0..5 as a thesaurus would give them.
    const std::vector<std::string_view> phrases = {"show issue",   "show issues",        "issue list",
                                                   "update issue", "bulk update issues", "list issues"};
    struct Case {
        std::string_view text;
        std::vector<PhraseMatch> expected;
    };
    const std::vector<Case> cases = {
        {"show issues", {{1, 0, 11}}},         // the longer phrase wins
        {"SHOW ISSUES", {{1, 0, 11}}},         // ASCII letters match either case
        {"bulk update issues", {{4, 0, 18}}},  // the earlier start wins over the inner phrase
        {"show issue list", {{0, 0, 10}}},     // "issue list" overlaps the first match
        {"xlist issuesx", {{5, 1, 12}}},       // no word boundaries
        {"list issues list issues", {{5, 0, 11}, {5, 12, 23}}},
        {"list issues and show issue", {{5, 0, 11}, {0, 16, 26}}},
        {"nothing here", {}},
        {"", {}},
    };
    // Each failure names its text.
    for (const Case& c : cases) EXPECT_EQ(matches(phrases, c.text), c.expected) << c.text;
}

TEST(PhraseMatcher, LaterLongerMatchDoesNotBeatEarlierStart) {
    // The first start wins even over a longer phrase that starts later: abc at 0 beats bcde at 1.
    EXPECT_EQ(matches({"bcde", "abc"}, "abcde"), (std::vector<PhraseMatch>{{1, 0, 3}}));
    // A longer candidate that fails half way gives way to the inner phrase.
    EXPECT_EQ(matches({"abcd", "bc"}, "abce"), (std::vector<PhraseMatch>{{1, 1, 3}}));
    // Once the whole abcd is present, the longer phrase at 0 wins over bc at 1.
    EXPECT_EQ(matches({"abcd", "bc"}, "abcd"), (std::vector<PhraseMatch>{{0, 0, 4}}));
}

TEST(PhraseMatcher, OnlyAsciiLettersFoldCase) {
    // "É" and "é" differ in their last UTF-8 byte, which is not an ASCII letter.
    EXPECT_TRUE(matches({"éclair"}, "ÉCLAIR").empty());
    // é takes two bytes, so the match of the six-letter word ends at byte 7.
    EXPECT_EQ(matches({"éclair"}, "éCLAIR"), (std::vector<PhraseMatch>{{0, 0, 7}}));
    // Punctuation does not fold either.
    EXPECT_TRUE(matches({"a-b"}, "a_b").empty());
}

TEST(PhraseMatcher, PhrasesEqualUpToCaseReportTheFirst) {
    EXPECT_EQ(matches({"List Issues", "list issues"}, "list issues"), (std::vector<PhraseMatch>{{0, 0, 11}}));
    EXPECT_EQ(matches({"list issues", "List Issues"}, "LIST ISSUES"), (std::vector<PhraseMatch>{{0, 0, 11}}));
}

TEST(PhraseMatcher, EmptyPhraseMatchesEveryUncoveredPosition) {
    EXPECT_EQ(matches({""}, ""), (std::vector<PhraseMatch>{{0, 0, 0}}));
    // An empty phrase matches at every byte offset, including the end, so a text of n bytes gives
    // n + 1 empty matches.
    EXPECT_EQ(matches({""}, "ab"), (std::vector<PhraseMatch>{{0, 0, 0}, {0, 1, 1}, {0, 2, 2}}));
    // Not at the end of a reported match: the search steps one byte on there.
    EXPECT_EQ(matches({"", "ab"}, "abx"), (std::vector<PhraseMatch>{{1, 0, 2}, {0, 3, 3}}));
    // In xab the empty match at 0 is reported, then ab from 1 to 3; the empty match at 3 is
    // skipped because it sits at that end.
    EXPECT_EQ(matches({"", "ab"}, "xab"), (std::vector<PhraseMatch>{{0, 0, 0}, {1, 1, 3}}));
}

TEST(PhraseMatcher, NoPhrasesNeverMatch) {
    EXPECT_TRUE(matches({}, "").empty());
    EXPECT_TRUE(matches({}, "anything").empty());
}

// Each limit is tested on its own: three states are too few for abcd, a 4-byte phrase exceeds a
// length limit of 3, and two phrases exceed a limit of one.
TEST(PhraseMatcher, BuildFailsPastItsLimits) {
    const std::vector<std::string_view> phrases = {"abcd"};
    PhraseMatcher::Limits few_states;
    few_states.max_states = 3;
    auto m = PhraseMatcher::build(phrases, few_states);
    ASSERT_FALSE(m.has_value());
    EXPECT_EQ(m.error().description,
              "state identifier overflow: failed to create state ID from 3, which exceeds 3");

    PhraseMatcher::Limits short_patterns;
    short_patterns.max_pattern_length = 3;
    EXPECT_FALSE(PhraseMatcher::build(phrases, short_patterns).has_value());

    PhraseMatcher::Limits one_pattern;
    one_pattern.max_patterns = 1;
    const std::vector<std::string_view> two = {"a", "b"};
    EXPECT_FALSE(PhraseMatcher::build(two, one_pattern).has_value());
}

// A direct reading of the matching rules, to hold the automaton against.
std::vector<PhraseMatch> reference(const std::vector<std::string>& phrases, std::string_view text) {
    // Folds only A to Z, as the matcher does; every other byte, including each byte of a
    // multi-byte character, stays as it is.
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    // A phrase replaces the best only when strictly longer, so among equal lengths the lowest
    // index wins.
    auto longest_at = [&](std::size_t at) -> std::optional<PhraseMatch> {
        std::optional<PhraseMatch> best;
        for (std::size_t p = 0; p < phrases.size(); ++p) {
            const std::string& ph = phrases[p];
            if (at + ph.size() > text.size()) continue;
            bool eq = true;
            for (std::size_t k = 0; k < ph.size() && eq; ++k) eq = fold(ph[k]) == fold(text[at + k]);
            if (eq && (!best || ph.size() > best->end - best->start)) {
                best = PhraseMatch{static_cast<std::uint32_t>(p), at, at + ph.size()};
            }
        }
        return best;
    };
    std::vector<PhraseMatch> out;
    std::optional<std::size_t> last_end;
    std::size_t from = 0;
    // Uses <= so a match can start at the very end of the text, which only the empty phrase can
    // do.
    while (from <= text.size()) {
        std::optional<PhraseMatch> m;
        // Scans from from to the first offset where any phrase matches, which gives the leftmost
        // start.
        for (std::size_t at = from; at <= text.size() && !m; ++at) m = longest_at(at);
        if (!m) break;
        // An empty match where the last match ended is skipped by one byte. Without this, from
        // would not move after an empty match and the same match would be found forever.
        if (m->start == m->end && last_end == m->end) {
            from = m->end + 1;
            continue;
        }
        out.push_back(*m);
        last_end = m->end;
        from = m->end;
    }
    return out;
}

TEST(PhraseMatcher, AgreesWithDirectReadingOnRandomInput) {
    // The fixed seed draws the same inputs on every run, so a failing round can be repeated.
    std::mt19937 rng(20261214);
    // Both cases of two letters plus a space make overlaps and case folding frequent.
    const std::string alphabet = "abAB c";
    auto random_text = [&](std::size_t max_len) {
        std::string s(rng() % (max_len + 1), ' ');
        for (char& c : s) c = alphabet[rng() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> phrases(1 + rng() % 6);
        // Every tenth round has phrases at most 3 long that may be empty; the other rounds allow
        // up to 4.
        for (auto& p : phrases) p = random_text(round % 10 == 0 ? 3 : 4);
        // The empty phrase only in some rounds, so that the others test real phrases.
        if (round % 10 != 0) {
            for (auto& p : phrases) {
                if (p.empty()) p = "a";
            }
        }
        const std::string text = random_text(16);
        std::vector<std::string_view> views(phrases.begin(), phrases.end());
        auto m = PhraseMatcher::build(views);
        ASSERT_TRUE(m.has_value());
        // On failure the text and round are printed.
        ASSERT_EQ(m->find_all(text), reference(phrases, text)) << "text '" << text << "' round " << round;
    }
}

}  // namespace
}  // namespace rolegraph
