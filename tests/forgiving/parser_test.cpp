/*
 * Tests the forgiving command parser, which rewrites a word list into one canonical command path
 * plus the words left after it, or refuses with up to three suggested paths. Words go through
 * alias expansion first, then the group and sub-command step, and the phrase graph is asked only
 * when neither forms a path. The tests cover the canonical path table, edit distance over Unicode
 * scalars, the text of a refusal, and, with seeded random words, the promises every result must
 * keep.
 */
#include "forgiving/parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "forgiving/canonical_paths.h"
#include "unitext/code_points.h"

namespace vl::forgiving {

// These overloads sit in the types' own namespace so googletest finds them by argument-dependent
// lookup, and a failed expectation then shows the parsed path and rest or the refused input and
// suggestions.
void PrintTo(const ParsedCommand& p, std::ostream* os) {
    *os << "parsed " << testing::PrintToString(p.canonical) << " rest " << testing::PrintToString(p.rest);
}
void PrintTo(const UnknownCommand& u, std::ostream* os) {
    *os << "unknown '" << u.input << "' suggesting " << testing::PrintToString(u.suggestions);
}
// Prints whichever alternative the result holds, so a test that expected a path but got a refusal
// shows the refusal's suggestions.
void PrintTo(const std::expected<ParsedCommand, UnknownCommand>& result, std::ostream* os) {
    if (result) {
        PrintTo(*result, os);
    } else {
        PrintTo(result.error(), os);
    }
}

namespace {

using Words = std::vector<std::string>;

// A parser over the canonical paths with no aliases or graph set here, so only the group step can
// resolve words.
ForgivingParser bare_parser() {
    return ForgivingParser::with_paths(canonical_paths());
}

ParsedCommand parsed(Words canonical, Words rest) {
    return {std::move(canonical), std::move(rest)};
}

// A group is the paths sharing a first word. Its second words must begin with distinct letters, so
// that a one-letter sub-command such as "l" in "iss l" can pick only one path.
TEST(CanonicalPaths, AreDistinctOneOrTwoWordsWithUnambiguousSubcommandInitials) {
    const Words paths = canonical_paths();
    ASSERT_EQ(paths.size(), 47u);
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), paths.size());
    ForgivingParser parser = ForgivingParser::with_paths(paths);
    for (const std::string& path : paths) {
        const auto group = parser.paths_in_group(path.substr(0, path.find(' ')));
        ASSERT_FALSE(group.empty()) << path;
        std::set<char> initials;
        for (const Words& words : group) {
            ASSERT_LE(words.size(), 2u) << path;
            if (words.size() == 2) {
                // The set's insert reports false on a repeat, so two sub-commands of one group
                // sharing an initial fail here.
                EXPECT_TRUE(initials.insert(words[1][0]).second) << path;
            }
        }
    }
}

TEST(ForgivingParser, PathsInGroupKeepPathOrderAndMatchExactly) {
    const ForgivingParser parser = bare_parser();
    // The group's paths come back in the order of the canonical table, which is the order refusals
    // suggest them in.
    EXPECT_EQ(parser.paths_in_group("issue"), (std::vector<Words>{{"issue", "list"},
                                                                  {"issue", "get"},
                                                                  {"issue", "create"},
                                                                  {"issue", "update"},
                                                                  {"issue", "delete"},
                                                                  {"issue", "mine"},
                                                                  {"issue", "batch"}}));
    EXPECT_EQ(parser.paths_in_group("init"), (std::vector<Words>{{"init"}}));
    EXPECT_TRUE(parser.paths_in_group("iss").empty());
}

struct ParseCase {
    Words words;
    ParsedCommand expected;
};

// Each case gives the words and the expected path with its rest. The group word may be abbreviated
// or misspelled ("iss", "issues"), and the sub-command may be a prefix ("l", "cr", "set" for
// set-default). An empty sub-command word gives the group's first path, list. A one-word path such
// as init leaves every later word in the rest.
TEST(ForgivingParser, RewritesCanonicalAndAbbreviatedForms) {
    const ParseCase cases[] = {
        {{"issue", "list", "--team", "BRELTAN"}, parsed({"issue", "list"}, {"--team", "BRELTAN"})},
        {{"iss", "list"}, parsed({"issue", "list"}, {})},
        {{"iss", "l", "--team", "BRELTAN"}, parsed({"issue", "list"}, {"--team", "BRELTAN"})},
        {{"iss", "list", "--limit", "3"}, parsed({"issue", "list"}, {"--limit", "3"})},
        {{"issues", "cr"}, parsed({"issue", "create"}, {})},
        {{"iss", ""}, parsed({"issue", "list"}, {})},
        {{"prof", "set", "work"}, parsed({"profile", "set-default"}, {"work"})},
        {{"comm", "a", "X-1"}, parsed({"comment", "add"}, {"X-1"})},
        {{"init", "x"}, parsed({"init"}, {"x"})},
        {{"version"}, parsed({"version"}, {})},
        {{"completions", "fish"}, parsed({"completions", "fish"}, {})},
    };
    const ForgivingParser parser = bare_parser();
    for (const ParseCase& c : cases) {
        EXPECT_EQ(parser.parse(c.words), c.expected) << testing::PrintToString(c.words);
    }
}

struct RefusalCase {
    Words words;
    UnknownCommand expected;
};

// With nothing resolvable, a refusal quotes all the words joined by spaces. Its suggestions are
// paths whose group word lies one or two edits from the first word, nearer groups first, then path
// order, with at most three kept. For "tean", team is one edit away and learn two, so both team
// paths come before learn list.
TEST(ForgivingParser, RefusesWithNearestGroupsInPathOrder) {
    const RefusalCase cases[] = {
        // One word never reaches the sub-command, and all of issue's paths lie two edits away.
        {{"iss"}, {"iss", {"issue list", "issue get", "issue create"}}},
        {{"tean"}, {"tean", {"team list", "team get", "learn list"}}},
        // Ambiguous group word, nothing within two edits of the first word.
        {{"doc", "get", "x"}, {"doc get x", {}}},
        // A first word equal to a group word is never suggested.
        {{"issue", "lst"}, {"issue lst", {}}},
        {{"doctor"}, {"doctor", {}}},
        {{"list", "issues"}, {"list issues", {}}},
        {{"frobnicate", "--team", "X"}, {"frobnicate --team X", {}}},
        // Init and version are one-word paths: the group step never gives them.
        {{"ver", "x"}, {"ver x", {"user list", "user get"}}},
    };
    const ForgivingParser parser = bare_parser();
    for (const RefusalCase& c : cases) {
        EXPECT_EQ(parser.parse(c.words), std::unexpected(c.expected)) << testing::PrintToString(c.words);
    }
}

// Alias lookup applies even to a word that is itself a group or sub-command word. Here "list" maps
// to "get", so "issue list" becomes the issue get path.
TEST(ForgivingParser, ExpandsAliasesWordByWordUntilAPathForms) {
    ForgivingParser parser = bare_parser();
    parser.aliases = {{"g", {"issue", "get"}}, {"i", {"issue"}}, {"list", {"get"}}, {"stop", {}}};
    EXPECT_EQ(parser.parse(Words{"g", "BRELTAN-1"}), parsed({"issue", "get"}, {"BRELTAN-1"}));
    EXPECT_EQ(parser.parse(Words{"i", "mine", "--limit", "5"}), parsed({"issue", "mine"}, {"--limit", "5"}));
    // Every word before the path forms is looked up, whatever it is.
    EXPECT_EQ(parser.parse(Words{"issue", "list"}), parsed({"issue", "get"}, {}));
    // An alias without segments ends the walk, and the later steps see the words unchanged.
    EXPECT_EQ(parser.parse(Words{"stop", "issue", "list"}),
              std::unexpected(UnknownCommand{"stop issue list", {}}));
    // An alias that is not a path leaves the words to the group step.
    EXPECT_EQ(parser.parse(Words{"iss", "g"}), parsed({"issue", "get"}, {}));
}

// The graph is given the words joined by spaces, options included, with a minimum score of 0.3 and
// a ratio of 1.5. The recorded texts show it was asked three times: "iss l" resolves through the
// group step and never reaches it.
TEST(ForgivingParser, AsksTheGraphOnlyWhenTheWordsFormNoPath) {
    ForgivingParser parser = bare_parser();
    std::vector<std::string> asked;
    parser.alias_graph = [&](std::string_view text, double min_score,
                             double ratio) -> std::optional<std::string> {
        asked.emplace_back(text);
        EXPECT_EQ(min_score, 0.3);
        EXPECT_EQ(ratio, 1.5);
        if (text.starts_with("list issues")) return "issue list";
        if (text == "show issue") return "issue get";
        if (text == "teams") return "team lst";
        return std::nullopt;
    };
    // The phrase consumes every word, options included.
    EXPECT_EQ(parser.parse(Words{"list", "issues", "--team", "BRELTAN"}), parsed({"issue", "list"}, {}));
    EXPECT_EQ(parser.parse(Words{"show", "issue"}), parsed({"issue", "get"}, {}));
    // An answer that is not a path is no answer.
    EXPECT_EQ(parser.parse(Words{"teams"}),
              std::unexpected(UnknownCommand{"teams", {"team list", "team get"}}));
    EXPECT_EQ(parser.parse(Words{"iss", "l"}), parsed({"issue", "list"}, {}));
    EXPECT_EQ(asked, (Words{"list issues --team BRELTAN", "show issue", "teams"}));
}

// Well-formed or not, every word left in the rest passes through unchanged. Only the text shown to
// the graph and quoted in a refusal is repaired.
TEST(ForgivingParser, WordsThatAreNotUtf8NeverBreakTheParse) {
    ForgivingParser parser = bare_parser();
    std::string seen;
    parser.alias_graph = [&](std::string_view text, double, double) -> std::optional<std::string> {
        seen = text;
        return std::nullopt;
    };
    // Words passed on stay byte for byte, for the command-line parser to judge.
    EXPECT_EQ(parser.parse(Words{"issue", "get", "\xff\xfe"}), parsed({"issue", "get"}, {"\xff\xfe"}));
    EXPECT_EQ(parser.parse(Words{"iss", "l", "\xc3"}), parsed({"issue", "list"}, {"\xc3"}));
    // The graph and the refusal see each ill-formed stretch as one U+FFFD.
    EXPECT_EQ(
        parser.parse(Words{"iss\xff", "\xe2\x82", "ok"}),
        std::unexpected(UnknownCommand{"iss\uFFFD \uFFFD ok", {"issue list", "issue get", "issue create"}}));
    EXPECT_EQ(seen, "iss\uFFFD \uFFFD ok");
    // Each lone continuation byte is its own ill-formed stretch, so 100000 of them become 100000
    // replacement characters of three UTF-8 bytes each, 300000 bytes in all.
    EXPECT_EQ(parser.parse(Words{std::string(100000, '\x80')}).error().input.size(), 300000u);
}

// With no words there is nothing to quote or compare, so the refusal holds an empty input and no
// suggestions, equal to a default UnknownCommand.
TEST(ForgivingParser, EmptyWordListIsRefusedWithoutSuggestions) {
    EXPECT_EQ(bare_parser().parse(Words{}), std::unexpected(UnknownCommand{}));
}

// Each case is checked both ways round, so the distance must be symmetric. An accented letter
// counts as one scalar, so it is one edit from its plain letter. An ill-formed byte or truncated
// sequence also counts as one unit: "\xe2\x82" is one edit from "x".
TEST(EditDistance, CountsUnicodeScalarEdits) {
    struct Case {
        std::string_view a, b;
        std::size_t distance;
    };
    const Case cases[] = {
        {"", "", 0},         {"", "abc", 3},        {"abc", "", 3},      {"kitten", "sitting", 3},
        {"flaw", "lawn", 2}, {"Issue", "issue", 1}, {"\u00e9", "e", 1},  {"\u00e9t\u00e9", "ete", 2},
        {"\xff", "a", 1},    {"\xe2\x82", "x", 1},  {"\xff\xfe", "", 2}, {"tean", "learn", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edit_distance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(edit_distance(c.b, c.a), c.distance) << c.b << " / " << c.a;
    }
}

// The heading and its indented lines appear only when there are suggestions. Each line prefixes
// the path with the program's name exactly as written.
TEST(UnknownCommandLines, NameTheProgramLiterallyAndOmitTheHeadingWithoutSuggestions) {
    EXPECT_EQ(unknown_command_lines({"tean", {"team list", "team get"}}),
              "error: unknown command 'tean'\n"
              "  did you mean:\n"
              "    vorrel-linear team list\n"
              "    vorrel-linear team get\n");
    EXPECT_EQ(unknown_command_lines({"doc get x", {}}), "error: unknown command 'doc get x'\n");
}

}  // namespace
}  // namespace vl::forgiving

namespace vl::forgiving {
namespace {

// Random word lists built from command words, their fragments, options and
// ill-formed bytes: whatever comes in, a result is a path with an untouched
// suffix of the words, or a refusal that quotes them as valid text.
TEST(ForgivingParser, HoldsItsPromisesOnRandomWords) {
    // The pool mixes group and sub-command words, their abbreviations and misspellings, options,
    // empty and blank words, ill-formed bytes, a two-word string and alias keys.
    const Words pool = {"issue", "iss",      "issues",   "list",       "l",    "li",      "get",
                        "g",     "team",     "tean",     "doc",        "init", "version", "profile",
                        "set",   "alias",    "",         " ",          "-h",   "--team",  "BRELTAN",
                        "\xff",  "\xe2\x82", "\xc3\xa9", "issue list", "a",    "x",       "stop"};
    ForgivingParser parser = bare_parser();
    // "x" expands to a full path, "stop" is empty and ends the walk, and "a" and "l" map to words
    // that form no path on their own.
    parser.aliases = {{"x", {"issue", "list"}}, {"stop", {}}, {"a", {"alias"}}, {"l", {"label"}}};
    // A fixed seed makes all 5000 rounds repeatable, so a failure reproduces with the same word
    // lists.
    std::mt19937 random(20261214);
    for (int round = 0; round < 5000; ++round) {
        Words words(1 + random() % 5);
        for (std::string& word : words) word = pool[random() % pool.size()];
        // In about one round in eight, four random bytes are added to the first word, which often
        // makes it ill-formed or far from every group.
        if (random() % 8 == 0) {
            for (int k = 0; k < 4; ++k) words[0].push_back(static_cast<char>(random() % 256));
        }
        const auto result = parser.parse(words);
        const std::string shown = testing::PrintToString(words);
        if (result) {
            // The rest must be an unaltered suffix of the input words, and the canonical words,
            // joined by spaces, must be one of the parser's paths.
            ASSERT_LE(result->rest.size(), words.size()) << shown;
            EXPECT_TRUE(
                std::equal(result->rest.begin(), result->rest.end(), words.end() - result->rest.size()))
                << shown;
            std::string joined;
            for (const std::string& word : result->canonical) joined += (joined.empty() ? "" : " ") + word;
            EXPECT_NE(std::ranges::find(parser.canonical_paths, joined), parser.canonical_paths.end())
                << shown;
            continue;
        }
        const UnknownCommand& unknown = result.error();
        EXPECT_TRUE(unitext::is_well_formed(unknown.input)) << shown;
        ASSERT_LE(unknown.suggestions.size(), 3u) << shown;
        // Starting from 1 makes a suggestion whose group word equals the first word fail, since
        // its distance of 0 is below the start. Later suggestions must never be nearer than
        // earlier ones and never more than two edits away.
        std::size_t previous = 1;
        for (const std::string& path : unknown.suggestions) {
            const std::size_t distance = edit_distance(words[0], path.substr(0, path.find(' ')));
            EXPECT_GE(distance, previous) << shown;
            EXPECT_LE(distance, 2u) << shown;
            previous = distance;
        }
    }
}

}  // namespace
}  // namespace vl::forgiving
