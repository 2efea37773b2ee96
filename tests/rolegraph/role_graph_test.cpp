/*
 * Tests RoleGraph: RoleGraph::create builds it from a role and a list of phrase and term id pairs,
 * and find_matching_node_ids maps a text to the term ids of its phrase matches in text order. The
 * matching follows the same leftmost-longest, ASCII case-folding rules as PhraseMatcher. The file
 * also checks the display texts of RoleGraphError and AutomataError, and that a failed
 * PhraseMatcher build becomes an Indexing error.
 */
#include "rolegraph/role_graph.h"

#include <gtest/gtest.h>

#include <vector>

namespace rolegraph {
namespace {

using Ids = std::vector<std::uint64_t>;

// A failed create is reported as a test failure.
RoleGraph make_graph(std::vector<PhraseTerm> phrases) {
    auto g = RoleGraph::create({"linear-user", "linear-user"}, phrases);
    EXPECT_TRUE(g.has_value());
    return std::move(*g);
}

TEST(RoleGraph, FindsTermIdsInTextOrder) {
    const RoleGraph g = make_graph({{"issue list", 1},
                                    {"list issues", 1},
                                    {"show issues", 1},
                                    {"list all issues", 1},
                                    {"show issue", 2},
                                    {"get issue", 2},
                                    {"update issue", 4},
                                    {"bulk update issues", 7},
                                    {"list projects", 10}});
    EXPECT_EQ(g.role().name, "linear-user");
    // Ids follow the phrase order and repeat where phrases share one id.
    EXPECT_EQ(g.pattern_term_ids(), (Ids{1, 1, 1, 1, 2, 2, 4, 7, 10}));
    struct Case {
        std::string_view text;
        Ids expected;
    };
    const std::vector<Case> cases = {
        {"Show Issues", {1}},
        {"show issues", {1}},
        {"list issues list issues", {1, 1}},
        {"list issues and list projects", {1, 10}},
        {"xlist issuesx", {1}},
        {"bulk update issues", {7}},
        {"show issue list", {2}},
        {"nothing to see", {}},
    };
    // show issue list gives 2, because show issue at 0 wins and covers the start of issue list.
    for (const Case& c : cases) EXPECT_EQ(g.find_matching_node_ids(c.text), c.expected) << c.text;
}

TEST(RoleGraph, EmptyThesaurusNeverMatches) {
    const RoleGraph g = make_graph({});
    EXPECT_EQ(g.find_matching_node_ids(""), Ids{});
    EXPECT_EQ(g.find_matching_node_ids("list issues"), Ids{});
}

TEST(RoleGraph, EmptyPhraseMatchesWhereNoOtherPhraseStarts) {
    const RoleGraph g = make_graph({{"", 40}, {"list issues", 1}});
    // An empty text still yields one match of the empty phrase.
    EXPECT_EQ(g.find_matching_node_ids(""), (Ids{40}));
    // The empty phrase is not reported here: list issues starts at 0, and the empty match at its
    // end, offset 11, is skipped.
    EXPECT_EQ(g.find_matching_node_ids("list issues"), (Ids{1}));
    // A one-byte text gives the empty phrase at offset 0 and again at its end, offset 1.
    EXPECT_EQ(g.find_matching_node_ids("x"), (Ids{40, 40}));
}

TEST(RoleGraph, PhrasesEqualUpToCaseAndSharedIdsStillBuild) {
    const RoleGraph g = make_graph({{"List Issues", 3}, {"list issues", 1}, {"show", 5}, {"view", 5}});
    const Ids got = g.find_matching_node_ids("list issues");
    ASSERT_EQ(got.size(), 1u);
    // Either id is accepted, so the test does not fix which of two case-equal phrases reports.
    EXPECT_TRUE(got[0] == 3 || got[0] == 1);
    // Two phrases sharing id 5 each report it.
    EXPECT_EQ(g.find_matching_node_ids("show view"), (Ids{5, 5}));
}

TEST(RoleGraphError, DisplaysItsTexts) {
    const std::vector<std::pair<RoleGraphError, std::string>> cases = {
        {RoleGraphError::node_id_not_found(), "The given node ID was not found"},
        {RoleGraphError::edge_id_not_found(), "The given Edge ID was not found"},
        {RoleGraphError::document_to_json("EOF while parsing a value at line 1 column 0"),
         "Cannot convert IndexedDocument to JSON: EOF while parsing a value at line 1 column 0"},
        {RoleGraphError::automata({AutomataError::Kind::Dict, "bad"}),
         "Error while driving vorrel automata: Dict error: bad"},
        {RoleGraphError::indexing({"too many states"}), "Indexing error: too many states"},
    };
    // Each error displays a fixed text, with any detail after a colon.
    for (const auto& [error, text] : cases) EXPECT_EQ(error.display(), text);
}

TEST(AutomataError, DisplaysItsTexts) {
    using K = AutomataError::Kind;
    const std::vector<std::pair<AutomataError, std::string>> cases = {
        {{K::InvalidThesaurus, "x"}, "Invalid thesaurus: x"},
        {{K::Deserialization, "x"}, "Deserialization error: x"},
        {{K::Dict, "x"}, "Dict error: x"},
        {{K::Io, "x"}, "IO error: x"},
        {{K::AhoCorasickBuild, "x"}, "Aho-Corasick build error: x"},
        {{K::Fst, "x"}, "FST error: x"},
    };
    // Each kind is shown by its name, then a colon and the detail.
    for (const auto& [error, text] : cases) EXPECT_EQ(error.display(), text);
}

TEST(RoleGraph, MatcherBuildFailureBecomesIndexingError) {
    PhraseMatcher::Limits limits;
    // One state is too few for ab, so the build fails and its error can be wrapped.
    limits.max_states = 1;
    const std::vector<std::string_view> phrases = {"ab"};
    auto m = PhraseMatcher::build(phrases, limits);
    ASSERT_FALSE(m.has_value());
    const RoleGraphError e = RoleGraphError::indexing(m.error());
    EXPECT_EQ(e.kind(), RoleGraphError::Kind::Indexing);
    // The wrapped text is the matcher's description after the Indexing prefix.
    EXPECT_EQ(e.display(), "Indexing error: " + m.error().description);
}

}  // namespace
}  // namespace rolegraph
