/*
 * Checks how alias text resolves to a command path. A thesaurus maps phrases to term ids and
 * paths, and optional description texts are keyed by id; AliasGraph::build joins them, and resolve
 * returns one path or none. Helpers build the graph from the built-in data, with the thesaurus
 * variable cleared for the call, or from inline JSON through read_thesaurus, read_alias_triggers
 * and build. The cases cover phrase matching, the score rule that decides between descriptions,
 * how load_alias_graph reads a thesaurus file named by the environment and the triggers file
 * beside it, and the error texts when loading fails.
 */
#include "forgiving/alias_graph.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace vl::forgiving {
namespace {

namespace fs = std::filesystem;
using Path = std::optional<std::string>;

constexpr double kMinScore = 0.3;
constexpr double kDominance = 1.5;

// VORREL_LINEAR_ALIAS_KG set (or unset) for one test.
support::ScopedEnv thesaurus_variable(const std::optional<std::string>& value) {
    // The returned guard applies the setting only while it lives, so callers hold it in a named
    // local until their loads are done.
    return support::ScopedEnv("VORREL_LINEAR_ALIAS_KG", value);
}

AliasGraph built_in_graph() {
    // With the variable unset, load_alias_graph uses the built-in thesaurus and not a file named
    // in the environment the test runs in.
    const auto unset = thesaurus_variable(std::nullopt);
    auto graph = load_alias_graph();
    EXPECT_TRUE(graph.has_value()) << graph.error().display();
    return std::move(*graph);
}

// Builds a graph from inline JSON. The thesaurus maps each phrase to an id and a path (nterm), and
// the triggers text maps id strings to descriptions.
AliasGraph graph_of(std::string_view thesaurus_text, std::string_view triggers_text) {
    auto thesaurus = read_thesaurus(thesaurus_text);
    EXPECT_TRUE(thesaurus.has_value()) << thesaurus.error().display();
    // The triggers text goes to build without a check of its own, and an empty text is passed
    // where only phrases matter.
    auto graph = AliasGraph::build(*thesaurus, read_alias_triggers(triggers_text));
    EXPECT_TRUE(graph.has_value());
    return std::move(*graph);
}

TEST(AliasGraph, BuiltInDataResolvesPhrasesAndClearDescriptions) {
    const AliasGraph graph = built_in_graph();
    struct Case {
        std::string text;
        Path expected;
    };
    // Phrases decide first. When a text holds phrases of one distinct id only, that id's path
    // wins, and two distinct ids give nothing. A text with no phrase falls back to scoring
    // descriptions, where a word shared by several terms stays unresolved.
    const std::vector<Case> cases = {
        {"show issues", "issue list"},  // the longer phrase wins over "show issue"
        {"LIST ISSUES", "issue list"},
        {"list issues list issues", "issue list"},     // one distinct id
        {"list issues and list teams", std::nullopt},  // two ids, and the scorer is not asked
        {"xlist issuesx", "issue list"},               // phrases match inside longer words
        {"show issue BRELTAN-1", "issue get"},
        {"show my issues", "issue mine"},
        {"health check", "doctor run"},
        {"context", "context dump"},  // only the description of term 28 holds it
        {"user", "issue mine"},       // "users" of term 12 is another word
        {"team", std::nullopt},       // terms 14 and 1 too close
        {"issue", std::nullopt},      // terms 9 and 13 score alike
        {"tean", std::nullopt},
        {"iss", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(graph.resolve(c.text, kMinScore, kDominance), c.expected) << c.text;
}

TEST(BuiltInRoleGraph, FindsThePhrasesOfTheBuiltInThesaurus) {
    // Feeds the built-in phrase-to-id pairs straight into a RoleGraph to test the matcher on its
    // own. find_matching_node_ids reports an id for each match, ignoring case and in text order,
    // and keeps repeats.
    auto thesaurus = read_thesaurus(DEFAULT_ALIAS_THESAURUS);
    ASSERT_TRUE(thesaurus.has_value());
    std::vector<rolegraph::PhraseTerm> phrases;
    for (const auto& [phrase, term] : thesaurus->data) phrases.push_back({phrase, term.id});
    auto graph = rolegraph::RoleGraph::create({"linear-user", "linear-user"}, phrases);
    ASSERT_TRUE(graph.has_value());
    using Ids = std::vector<std::uint64_t>;
    // Unlike resolve, a repeated phrase gives {1, 1} here, and two different phrases give both
    // ids. Near-misses such as "tean iss" match nothing, because this level does no fuzzy
    // matching.
    const std::vector<std::pair<std::string, Ids>> cases = {
        {"Show Issues", {1}},
        {"show issues", {1}},
        {"list issues list issues", {1, 1}},
        {"list issues and list projects", {1, 10}},
        {"xlist issuesx", {1}},
        {"bulk update issues", {7}},
        {"show issue list", {2}},
        {"tean iss", {}},
    };
    for (const auto& [text, ids] : cases) EXPECT_EQ(graph->find_matching_node_ids(text), ids) << text;
}

TEST(AliasGraph, TwoPhraseTermsWinOverAClearDescription) {
    // "context" alone would resolve by description; two phrase terms stop it.
    const AliasGraph graph = built_in_graph();
    EXPECT_EQ(graph.resolve("show context", kMinScore, kDominance), "context dump");
    EXPECT_EQ(graph.resolve("show context and show teams context", kMinScore, kDominance), std::nullopt);
}

TEST(DominantDescription, BestMustBeAloneOrClearlyAhead) {
    using Ranking = rolegraph::TfidfScorer::Ranking;
    struct Case {
        Ranking ranking;
        std::optional<std::uint64_t> expected;
    };
    // Traced: {0.75, 0.5} gives 0.75 / 0.5 = 1.5, which meets kDominance and keeps id 4. {0.74,
    // 0.5} gives 1.48 and yields nothing. In {0.9, 0.29} the runner-up is under 0.3, so 4 wins
    // with no ratio test. The 0.6 / 0.4 row shows the ratio is compared as computed in double,
    // with no slack.
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{{4, 0.29}}, std::nullopt},
        {{{4, 0.3}}, 4},             // exactly the minimum survives
        {{{4, 0.9}, {5, 0.29}}, 4},  // the runner-up falls below the minimum
        {{{4, 0.75}, {5, 0.5}}, 4},  // exactly 1.5
        {{{4, 0.74}, {5, 0.5}}, std::nullopt},
        {{{4, 0.6}, {5, 0.4}}, std::nullopt},  // 1.4999999999999998 in 64-bit floats
        {{{4, 0.9}, {5, 0.6}, {6, 0.59}}, 4},  // only the first two count
        {{{4, 0.5}, {5, 0.5}}, std::nullopt},
    };
    for (const Case& c : cases) {
        // On failure the best score is printed, or 0 for the empty ranking.
        EXPECT_EQ(dominant_description(c.ranking, kMinScore, kDominance), c.expected)
            << (c.ranking.empty() ? 0.0 : c.ranking[0].second);
    }
}

// A description counts only when its key names an id that the thesaurus has. Id 99 has no phrase
// and so no path, while id 1 turns "frobnicate" into "issue list".
TEST(AliasGraph, DescriptionWithoutThesaurusTermGivesNothing) {
    const std::string_view thesaurus =
        R"({"name": "t", "data": {"list issues": {"id": 1, "nterm": "issue list"}}})";
    EXPECT_EQ(
        graph_of(thesaurus, R"({"99": "frobnicate widgets"})").resolve("frobnicate", kMinScore, kDominance),
        std::nullopt);
    EXPECT_EQ(
        graph_of(thesaurus, R"({"1": "frobnicate widgets"})").resolve("frobnicate", kMinScore, kDominance),
        "issue list");
}

// When two phrases share id 1 but carry different paths, the test does not fix which path is
// chosen. It only requires every text that matches id 1 to give the same one.
TEST(AliasGraph, PhrasesOfOneIdResolveToOneOfTheirPaths) {
    const AliasGraph graph = graph_of(
        R"({"name": "t", "data": {"alpha": {"id": 1, "nterm": "issue list"}, "beta": [1, "issue get"]}})",
        "");
    const Path a = graph.resolve("alpha", kMinScore, kDominance);
    ASSERT_TRUE(a == "issue list" || a == "issue get") << a.value_or("(none)");
    EXPECT_EQ(graph.resolve("beta", kMinScore, kDominance), a);
    EXPECT_EQ(graph.resolve("alpha beta", kMinScore, kDominance), a);
}

TEST(LoadAliasGraph, ThesaurusFileWithoutTriggersResolvesPhrasesOnly) {
    const support::TempDir dir("alias_graph_test");
    const std::string path = dir.write("kg.json", R"({"name": "mine", "data": {
        "gimme issues": {"id": 1, "nterm": "issue list"},
        "dump it": {"id": 28, "nterm": "context dump"}}})");
    // A thesaurus file named by the variable replaces the built-in one wholly, so built-in phrases
    // stop resolving. With no triggers file beside it, description scoring has nothing to match.
    const auto set = thesaurus_variable(path);
    auto graph = load_alias_graph();
    ASSERT_TRUE(graph.has_value()) << graph.error().display();
    EXPECT_EQ(graph->resolve("Gimme Issues", kMinScore, kDominance), "issue list");
    EXPECT_EQ(graph->resolve("list issues", kMinScore, kDominance), std::nullopt);  // not built in any more
    EXPECT_EQ(graph->resolve("context", kMinScore, kDominance), std::nullopt);

    // With descriptions beside it they count again; faulty ones are dropped quietly.
    dir.write("alias_triggers.json", R"({"28": "dump jsonld context"})");
    auto with_triggers = load_alias_graph();
    ASSERT_TRUE(with_triggers.has_value());
    EXPECT_EQ(with_triggers->resolve("context", kMinScore, kDominance), "context dump");
    // The key "x" is not an id, and its presence drops the whole triggers file, valid entry 28
    // included. "context" goes unresolved again while thesaurus phrases keep working.
    dir.write("alias_triggers.json", R"({"28": "dump jsonld context", "x": "y"})");
    auto faulty_triggers = load_alias_graph();
    ASSERT_TRUE(faulty_triggers.has_value());
    EXPECT_EQ(faulty_triggers->resolve("context", kMinScore, kDominance), std::nullopt);
    EXPECT_EQ(faulty_triggers->resolve("dump it", kMinScore, kDominance), "context dump");
}

TEST(LoadAliasGraph, ThesaurusThatCannotBeReadIsAnError) {
    const support::TempDir dir("alias_graph_test");
    const std::string bad = dir.write("bad.json", R"({"name":"n"})");
    // A name built from a file that was just written plus a suffix, so nothing exists at it.
    const std::string missing = dir.write("unused", "").string() + ".absent";
    struct Case {
        std::string value;
        std::string display;
    };
    // An empty value is taken as a path, not as unset, and fails like a missing file. A directory
    // and JSON without "data" each give their own message, and every case is a thesaurus error.
    const std::vector<Case> cases = {
        {"", "failed to parse alias thesaurus: No such file or directory (os error 2)"},
        {missing, "failed to parse alias thesaurus: No such file or directory (os error 2)"},
        {fs::path(bad).parent_path().string(),
         "failed to parse alias thesaurus: Is a directory (os error 21)"},
        {bad, "failed to parse alias thesaurus: missing field `data` at line 1 column 12"},
    };
    for (const Case& c : cases) {
        const auto set = thesaurus_variable(c.value);
        auto graph = load_alias_graph();
        ASSERT_FALSE(graph.has_value()) << c.value;
        EXPECT_TRUE(graph.error().is_thesaurus());
        EXPECT_EQ(graph.error().display(), c.display) << c.value;
    }
}

// A role graph failure is not a thesaurus error, and its message has a different prefix ahead of
// the role graph's own text.
TEST(AliasGraphError, RoleGraphFailureText) {
    const AliasGraphError error(rolegraph::RoleGraphError::indexing({"too many states"}));
    EXPECT_FALSE(error.is_thesaurus());
    EXPECT_EQ(error.display(), "failed to build role graph: Indexing error: too many states");
}

// The directory part is kept and alias_triggers.json replaces the last name. Trailing slashes and
// a trailing "." are stripped first, and doubled slashes collapse. Where the last part is "..",
// "/", "." or empty, the file name is appended instead.
TEST(TriggersPathBeside, ReplacesTheFileNameOrAppends) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/etc/vl/kg.json", "/etc/vl/alias_triggers.json"},
        {"kg.json", "alias_triggers.json"},
        {"dir//kg.json", "dir/alias_triggers.json"},
        {"/kg.json", "/alias_triggers.json"},
        {"dir/kg.json/", "dir/alias_triggers.json"},
        {"dir/kg.json/.", "dir/alias_triggers.json"},
        {"/", "/alias_triggers.json"},
        {"..", "../alias_triggers.json"},
        {"dir/../", "dir/../alias_triggers.json"},
        {".", "./alias_triggers.json"},
        {"", "alias_triggers.json"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(triggers_path_beside(path), expected) << path;
}

}  // namespace
}  // namespace vl::forgiving
