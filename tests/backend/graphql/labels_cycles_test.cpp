/*
 * Drives the GraphQL backend's label and cycle operations against scripted answers and checks the
 * exact texts, the variables sent and the records read back. Each test scripts answers on the
 * fixture's http client in the order the backend will ask for them, then inspects the requests by
 * index through sent(), variables() and operation(). A team given as a key costs one ListTeams
 * lookup before the real request, while a team id goes straight into the filter. An unknown key
 * stops the call after that lookup, so the second request never goes out.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/graphql/operation_test_support.h"

namespace {

using namespace vl::testing;
using nlohmann::json;
namespace records = vl::records;

// kUuid is the id the scripted teams answer gives BRELTAN, as the create and cycle tests expect
// after resolving that key.
const std::string kUuid(kTeamUuid);

class LabelsCycles : public GraphqlOperationTest {};

TEST_F(LabelsCycles, EveryTextIsSentAsStored) {
    http->answer_data({{"issueLabels", {{"nodes", json::array()}}}});
    http->answer_data({{"issueLabelCreate", {{"success", true}, {"issueLabel", {{"id", "l1"}}}}}});
    http->answer_data({{"cycles", {{"nodes", json::array()}}}});
    ASSERT_TRUE(backend.list_labels({}));
    ASSERT_TRUE(backend.create_label({.name = "Bug", .color = "#f00"}));
    ASSERT_TRUE(backend.list_cycles({.team = kUuid}));
    // Texts are checked in send order. For ListLabels, one leading break, lines of 72, 60, 53, 16
    // and 14 characters with their breaks, and 8 spaces add up to 224.
    expect_texts_sent({
        {{{12, "query ListLabels($first: Int!, $filter: IssueLabelFilter) {"},
          {14, "issueLabels(first: $first, filter: $filter) {"},
          {16, "nodes { id name color team { key } }"},
          {14, "}"},
          {12, "}"}},
         8,
         224},
        {{{12, "mutation CreateLabel($input: IssueLabelCreateInput!) {"},
          {14, "issueLabelCreate(input: $input) {"},
          {16, "success issueLabel { id name color team { key } }"},
          {14, "}"},
          {12, "}"}},
         8,
         220},
        {{{12, "query ListCycles($first: Int!, $filter: CycleFilter) {"},
          {14, "cycles(first: $first, filter: $filter) {"},
          {16, "nodes { id name team { key } startsAt endsAt }"},
          {14, "}"},
          {12, "}"}},
         8,
         224},
    });
}

TEST_F(LabelsCycles, LabelListFiltersTheTeamByIdOrKey) {
    struct Case {
        vl::backend::LabelListQuery query;
        json variables;
    };
    // A limit of 0 still asks for 1 and no limit asks for 50; a key filters by key and a UUID by
    // id, neither with a lookup.
    const Case cases[] = {
        {{.limit = 0}, {{"filter", json::object()}, {"first", 1}}},
        {{.team = "BRELTAN"}, {{"filter", {{"team", {{"key", {{"eq", "BRELTAN"}}}}}}}, {"first", 50}}},
        {{.team = kUuid, .limit = 7}, {{"filter", {{"team", {{"id", {{"eq", kUuid}}}}}}}, {"first", 7}}},
    };
    for (const Case& c : cases) {
        // A null issueLabels reads as an empty list, so each case succeeds and only the variables
        // of its own last request are compared.
        http->answer_data({{"issueLabels", nullptr}});
        auto listed = backend.list_labels(c.query);
        ASSERT_TRUE(listed);
        EXPECT_TRUE(listed->empty());
        EXPECT_EQ(variables(sent() - 1), c.variables);
    }
}

TEST_F(LabelsCycles, LabelListMapsEveryNode) {
    http->answer_data({{"issueLabels",
                        {{"nodes",
                          {{{"id", "l1"}, {"name", "Bug"}, {"color", "#f00"}, {"team", {{"key", "BRELTAN"}}}},
                           {{"id", "l2"}, {"name", "Chore"}, {"team", nullptr}}}}}}});
    // A node with no color and a null team maps both to nullopt.
    EXPECT_EQ(backend.list_labels({}),
              (std::vector<records::Label>{{"l1", "Bug", "#f00", "BRELTAN"},
                                           {"l2", "Chore", std::nullopt, std::nullopt}}));
}

TEST_F(LabelsCycles, LabelCreateWithoutTeamSendsOneRequest) {
    http->answer_data(
        {{"issueLabelCreate", {{"success", true}, {"issueLabel", {{"id", "l1"}, {"name", "Bug"}}}}}});
    // The color is passed on unchecked, and the unset description is left out of the input.
    EXPECT_EQ(backend.create_label({.name = "Bug", .color = "red"}), (records::Label{"l1", "Bug", {}, {}}));
    ASSERT_EQ(sent(), 1u);
    EXPECT_EQ(variables(0), (json{{"input", {{"color", "red"}, {"name", "Bug"}}}}));
}

TEST_F(LabelsCycles, LabelCreateResolvesTheTeamKeyFirst) {
    http->answer_data(teams_answer());
    http->answer_data({{"issueLabelCreate", {{"success", true}, {"issueLabel", {{"id", "l1"}}}}}});
    // An empty color is still sent, and a given description goes out with the resolved teamId.
    ASSERT_TRUE(backend.create_label({.name = "Bug", .color = "", .description = "d", .team = "BRELTAN"}));
    ASSERT_EQ(sent(), 2u);
    EXPECT_EQ(operation(0), "ListTeams");
    EXPECT_EQ(variables(1),
              (json{{"input", {{"color", ""}, {"description", "d"}, {"name", "Bug"}, {"teamId", kUuid}}}}));
}

TEST_F(LabelsCycles, LabelCreateStopsAtAnUnknownTeam) {
    http->answer_data(teams_answer());
    // Key matching is case-sensitive: breltan does not find BRELTAN, and only the lookup is sent.
    EXPECT_EQ(backend.create_label({.name = "Bug", .color = "red", .team = "breltan"}),
              std::unexpected(records::Unavailable{"team key not found: breltan"}));
    EXPECT_EQ(sent(), 1u);
}

TEST_F(LabelsCycles, LabelCreateThatMadeNothingIsAnError) {
    http->answer_data({{"issueLabelCreate", {{"success", false}, {"issueLabel", nullptr}}}});
    // success false with a null label is an error carrying the payload's dump, its keys in sorted
    // order.
    EXPECT_EQ(backend.create_label({.name = "Bug", .color = "red"}),
              std::unexpected(records::GraphqlErrors{R"({"issueLabel":null,"success":false})"}));
}

TEST_F(LabelsCycles, CyclesOfATeamIdNeedNoLookup) {
    http->answer_data({{"cycles", {{"nodes", json::array()}}}});
    // The type all adds nothing to the filter, and a limit of 0 becomes first 1 as for labels.
    ASSERT_TRUE(backend.list_cycles({.team = kUuid, .type = "all", .limit = 0}));
    ASSERT_EQ(sent(), 1u);
    EXPECT_EQ(variables(0), (json{{"filter", {{"team", {{"id", {{"eq", kUuid}}}}}}}, {"first", 1}}));
}

TEST_F(LabelsCycles, CyclesOfATeamKeyFilterByTheResolvedId) {
    http->answer_data(teams_answer());
    http->answer_data({{"cycles", {{"nodes", json::array()}}}});
    // current adds isActive eq true next to the team id resolved from the key.
    ASSERT_TRUE(backend.list_cycles({.team = "BRELTAN", .type = "current"}));
    ASSERT_EQ(sent(), 2u);
    EXPECT_EQ(operation(0), "ListTeams");
    EXPECT_EQ(variables(1),
              (json{{"filter", {{"isActive", {{"eq", true}}}, {"team", {{"id", {{"eq", kUuid}}}}}}},
                    {"first", 50}}));
}

TEST_F(LabelsCycles, OnlyCurrentAsksForTheActiveCycle) {
    // Only the exact text current asks for the active cycle: another case, a trailing space, other
    // types and an unset type all leave isActive out.
    for (const char* type : {"Current", "all", "next", "current "}) {
        http->answer_data({{"cycles", {{"nodes", json::array()}}}});
        ASSERT_TRUE(backend.list_cycles({.team = kUuid, .type = type}));
        EXPECT_FALSE(variables(sent() - 1)["filter"].contains("isActive")) << type;
    }
    http->answer_data({{"cycles", {{"nodes", json::array()}}}});
    ASSERT_TRUE(backend.list_cycles({.team = kUuid}));
    EXPECT_FALSE(variables(sent() - 1)["filter"].contains("isActive"));
}

TEST_F(LabelsCycles, CyclesOfAnUnknownTeamSendNoListCycles) {
    http->answer_data(teams_answer());
    EXPECT_EQ(backend.list_cycles({.team = "NOPE"}),
              std::unexpected(records::Unavailable{"team key not found: NOPE"}));
    EXPECT_EQ(sent(), 1u);
}

TEST_F(LabelsCycles, CycleNodesReadTheirFieldsOrFallBack) {
    http->answer_data({{"cycles",
                        {{"nodes",
                          {{{"id", "c1"},
                            {"name", "Cycle 4"},
                            {"team", {{"key", "BRELTAN"}}},
                            {"startsAt", "2026-01-05T00:00:00.000Z"},
                            {"endsAt", "2026-01-19T00:00:00.000Z"}},
                           {{"id", 5}, {"team", nullptr}, {"startsAt", nullptr}},
                           nullptr}}}}});
    // Members missing or of the wrong kind fall back: the numeric id 5 reads as an empty id,
    // missing texts as empty, and a null node as an all-empty cycle.
    EXPECT_EQ(backend.list_cycles({.team = kUuid}),
              (std::vector<records::Cycle>{
                  {"c1", "Cycle 4", "BRELTAN", "2026-01-05T00:00:00.000Z", "2026-01-19T00:00:00.000Z"},
                  {"", "", "", std::nullopt, std::nullopt},
                  {"", "", "", std::nullopt, std::nullopt}}));
    // A null cycles reads as an empty list, not an error.
    http->answer_data({{"cycles", nullptr}});
    EXPECT_EQ(backend.list_cycles({.team = kUuid}), std::vector<records::Cycle>{});
}

}  // namespace
