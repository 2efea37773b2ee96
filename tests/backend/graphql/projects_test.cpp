/*
 * Tests the project operations of the GraphQL backend against scripted HTTP answers. Each test
 * queues answers with answer_data, calls backend methods, then inspects the requests: their count,
 * their operation names and their variables. Answers are used in the order they were queued. So a
 * call that sends two requests, such as a get by name or a create with its team lookup, needs both
 * answers queued in that order. Refusals must happen before anything is sent, so sent() stays at
 * zero.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/graphql/operation_test_support.h"

namespace {

using namespace vl::testing;
using nlohmann::json;
using vl::backend::NewProject;
using vl::backend::ProjectChanges;
using vl::backend::ProjectListQuery;
namespace records = vl::records;

// The team's UUID as a std::string. The backend takes such a value for an id, not for a name or a
// key.
const std::string kUuid(kTeamUuid);

// A full project node with two teams. Mapping it keeps only the first team key, which gives
// kProject.
const json kProjectNode = {{"id", "p1"},
                           {"name", "Apollo"},
                           {"state", "started"},
                           {"url", "https://linear.app/p/apollo"},
                           {"teams", {{"nodes", {{{"key", "BRELTAN"}}, {{"key", "OPS"}}}}}}};
// The members in order are id, name, state, url and team key.
const records::Project kProject{"p1", "Apollo", "started", "https://linear.app/p/apollo", "BRELTAN"};

class Projects : public GraphqlOperationTest {};

// Five answers for five requests: list, get, the create's team lookup, create and update. Getting
// by kUuid goes straight to GetProject with no list before it.
TEST_F(Projects, EveryTextIsSentAsStored) {
    http->answer_data({{"projects", {{"nodes", json::array()}}}});
    http->answer_data({{"project", kProjectNode}});
    http->answer_data(teams_answer());
    http->answer_data({{"projectCreate", {{"success", true}, {"project", kProjectNode}}}});
    http->answer_data({{"projectUpdate", {{"success", true}, {"project", kProjectNode}}}});
    ASSERT_TRUE(backend.list_projects({}));
    ASSERT_TRUE(backend.get_project(kUuid));
    ASSERT_TRUE(backend.create_project({.name = "N", .team = "BRELTAN"}));
    // Empty changes still send UpdateProject. Each text below must match byte for byte, with
    // indents of 12, 14 or 16 and 8 trailing spaces, and its total length must also match.
    ASSERT_TRUE(backend.update_project("p1", {}));

    // The third request is the team lookup of the create.
    expect_texts_sent({
        {{{12, "query ListProjects($first: Int!, $filter: ProjectFilter, $includeArchived: Boolean) {"},
          {14, "projects(first: $first, filter: $filter, includeArchived: $includeArchived) {"},
          {16, "nodes { id name state url teams(first: 10) { nodes { key } } }"},
          {14, "}"},
          {12, "}"}},
         8,
         308},
        {{{12, "query GetProject($id: String!) {"},
          {14, "project(id: $id) { id name state url teams { nodes { key } } }"},
          {12, "}"}},
         8,
         145},
        {{{12, "query ListTeams($first: Int, $filter: TeamFilter, $includeArchived: Boolean) {"},
          {14, "teams(first: $first, filter: $filter, includeArchived: $includeArchived) {"},
          {16, "nodes { id key name }"},
          {14, "}"},
          {12, "}"}},
         8,
         257},
        {{{12, "mutation CreateProject($input: ProjectCreateInput!) {"},
          {14, "projectCreate(input: $input) {"},
          {16, "success project { id name state url teams { nodes { key } } }"},
          {14, "}"},
          {12, "}"}},
         8,
         228},
        {{{12, "mutation UpdateProject($id: String!, $input: ProjectUpdateInput!) {"},
          {14, "projectUpdate(id: $id, input: $input) {"},
          {16, "success project { id name state url teams { nodes { key } } }"},
          {14, "}"},
          {12, "}"}},
         8,
         251},
    });
}

// One row: a label for failure messages, the list query, and the exact variables the request must
// carry.
struct ListCase {
    const char* name;
    ProjectListQuery query;
    json variables;
};

TEST_F(Projects, ListSendsOneFilterEntryPerConditionSet) {
    // A limit of 0 is sent as first 1, while an unset limit sends 50. A UUID team filters by id
    // and any other team filters by key, sent unchanged even in lower case. An empty query still
    // sends contains "". The largest 32-bit limit passes through unchanged.
    const ListCase cases[] = {
        {"nothing set", {.limit = 0}, {{"filter", json::object()}, {"first", 1}, {"includeArchived", false}}},
        {"team key",
         {.team = "BRELTAN"},
         {{"filter", {{"accessibleTeams", {{"some", {{"key", {{"eq", "BRELTAN"}}}}}}}}},
          {"first", 50},
          {"includeArchived", false}}},
        {"team id",
         {.team = kUuid},
         {{"filter", {{"accessibleTeams", {{"some", {{"id", {{"eq", kUuid}}}}}}}}},
          {"first", 50},
          {"includeArchived", false}}},
        {"state",
         {.state = "started"},
         {{"filter", {{"state", {{"eq", "started"}}}}}, {"first", 50}, {"includeArchived", false}}},
        {"query",
         {.query = ""},
         {{"filter", {{"name", {{"contains", ""}}}}}, {"first", 50}, {"includeArchived", false}}},
        {"everything",
         {.team = "breltan",
          .state = "paused",
          .query = "Ap",
          .include_archived = true,
          .limit = 4294967295u},
         {{"filter",
           {{"accessibleTeams", {{"some", {{"key", {{"eq", "breltan"}}}}}}},
            {"name", {{"contains", "Ap"}}},
            {"state", {{"eq", "paused"}}}}},
          {"first", 4294967295u},
          {"includeArchived", true}}},
    };
    // Each row queues its own answer. A null nodes list reads as an empty result, not as an error.
    for (const ListCase& c : cases) {
        http->answer_data({{"projects", {{"nodes", nullptr}}}});
        auto listed = backend.list_projects(c.query);
        ASSERT_TRUE(listed) << c.name;
        EXPECT_TRUE(listed->empty()) << c.name;
        // sent() - 1 picks the request this row just made.
        EXPECT_EQ(variables(sent() - 1), c.variables) << c.name;
    }
}

TEST_F(Projects, ListMapsEveryNodeInOrder) {
    // The second node has no state, url or teams, so those members of its record stay empty.
    http->answer_data({{"projects", {{"nodes", {kProjectNode, {{"id", "p2"}, {"name", "B"}}}}}}});
    auto listed = backend.list_projects({});
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, (std::vector<records::Project>{kProject, {"p2", "B", {}, {}, {}}}));
}

// A UUID is taken for an id, so only GetProject is sent, with the id unchanged.
TEST_F(Projects, GetByIdSendsOnlyGetProject) {
    http->answer_data({{"project", kProjectNode}});
    EXPECT_EQ(backend.get_project(kUuid), kProject);
    ASSERT_EQ(sent(), 1u);
    EXPECT_EQ(operation(0), "GetProject");
    EXPECT_EQ(variables(0), (json{{"id", kUuid}}));
}

TEST_F(Projects, GetByNameListsThenGetsTheFirstExactMatch) {
    // p0 differs from the typed name only by case and is passed over. p1 is the first exact match,
    // so p9 is never used. The list filters with contains on the typed name, and the second
    // request asks for p1 by id.
    http->answer_data({{"projects",
                        {{"nodes",
                          {{{"id", "p0"}, {"name", "apollo"}},
                           {{"id", "p1"}, {"name", "Apollo"}},
                           {{"id", "p9"}, {"name", "Apollo"}}}}}}});
    http->answer_data({{"project", kProjectNode}});
    EXPECT_EQ(backend.get_project("Apollo"), kProject);
    ASSERT_EQ(sent(), 2u);
    EXPECT_EQ(operation(0), "ListProjects");
    EXPECT_EQ(
        variables(0),
        (json{{"filter", {{"name", {{"contains", "Apollo"}}}}}, {"first", 50}, {"includeArchived", false}}));
    EXPECT_EQ(variables(1), (json{{"id", "p1"}}));
}

TEST_F(Projects, GetFailsWithTheTextAsTyped) {
    // Only a case-insensitive match: nothing more is asked.
    http->answer_data({{"projects", {{"nodes", {{{"id", "p0"}, {"name", "apollo"}}}}}}});
    // NotFound carries the text exactly as the caller typed it.
    EXPECT_EQ(backend.get_project("Apollo"), std::unexpected(records::NotFound{"Apollo"}));
    EXPECT_EQ(sent(), 1u);
    // A match whose project then reads null.
    http->answer_data({{"projects", {{"nodes", {{{"id", "p0"}, {"name", "Apollo "}}}}}}});
    // "Apollo " with its trailing space matches exactly, so GetProject is sent. Its null project
    // then reads as not found, bringing the count of requests to three.
    http->answer_data({{"project", nullptr}});
    EXPECT_EQ(backend.get_project("Apollo "), std::unexpected(records::NotFound{"Apollo "}));
    EXPECT_EQ(sent(), 3u);
    // For an id, an answer with no project member at all also gives NotFound naming the id.
    http->answer_data(json::object());
    EXPECT_EQ(backend.get_project(kUuid), std::unexpected(records::NotFound{kUuid}));
}

TEST_F(Projects, GetStopsAtAFailedList) {
    // A transport failure on the name lookup stops the get. It comes back as GraphqlHttp, and no
    // second request follows.
    http->answer(std::unexpected(vl::backend::graphql::HttpFailure{"connection refused"}));
    auto got = backend.get_project("Apollo");
    ASSERT_FALSE(got);
    EXPECT_TRUE(got.error().is<records::GraphqlHttp>());
    EXPECT_EQ(sent(), 1u);
}

TEST_F(Projects, CreateResolvesTheTeamThenSendsOneTeamId) {
    http->answer_data(teams_answer());
    http->answer_data({{"projectCreate", {{"success", true}, {"project", kProjectNode}}}});
    EXPECT_EQ(backend.create_project({.name = "Apollo", .team = "BRELTAN", .description = ""}), kProject);
    ASSERT_EQ(sent(), 2u);
    EXPECT_EQ(operation(0), "ListTeams");
    EXPECT_EQ(operation(1), "CreateProject");
    // teamIds holds the UUID that teams_answer gives for BRELTAN. An empty description is still
    // sent because it was set.
    EXPECT_EQ(variables(1),
              (json{{"input", {{"description", ""}, {"name", "Apollo"}, {"teamIds", {kUuid}}}}}));
}

TEST_F(Projects, CreateRefusesBeforeSendingAnything) {
    const std::string state =
        "project state is not supported by the graphql backend; use VORREL_LINEAR_BACKEND=lc";
    const std::string team =
        "project create needs --team with the graphql backend; use VORREL_LINEAR_BACKEND=lc";
    // Any state, even an empty one, is refused before the team is checked. So a missing team gives
    // its own error only when no state is set.
    EXPECT_EQ(backend.create_project({.name = "A"}), std::unexpected(records::Unavailable{team}));
    EXPECT_EQ(backend.create_project({.name = "A", .team = "BRELTAN", .state = "started"}),
              std::unexpected(records::Unavailable{state}));
    EXPECT_EQ(backend.create_project({.name = "A", .state = ""}),
              std::unexpected(records::Unavailable{state}));
    EXPECT_EQ(sent(), 0u);
}

TEST_F(Projects, CreateWithAnUnknownTeamStopsAfterTheLookup) {
    http->answer_data(teams_answer());
    // kUuid is the id of a listed team, yet create's lookup matches only team keys. So it fails
    // after the one ListTeams request.
    EXPECT_EQ(backend.create_project({.name = "A", .team = kUuid}),
              std::unexpected(records::Unavailable{"team key not found: " + kUuid}));
    EXPECT_EQ(sent(), 1u);
}

TEST_F(Projects, MutationsThatMadeNothingAreErrors) {
    struct Case {
        json answer;
        std::string text;
    };
    // The payload fails in four ways: success is false, the project is null, the project is
    // missing, or the whole payload is null. The error text is the payload dumped compactly with
    // its keys sorted.
    const Case cases[] = {
        {{{"success", false}, {"project", kProjectNode}},
         R"({"project":{"id":"p1","name":"Apollo","state":"started","teams":{"nodes":[{"key":"BRELTAN"},{"key":"OPS"}]},"url":"https://linear.app/p/apollo"},"success":false})"},
        {{{"success", true}, {"project", nullptr}}, R"({"project":null,"success":true})"},
        {{{"success", true}}, R"({"success":true})"},
        {nullptr, "null"},
    };
    // Each case is checked for update and then for create. Create needs its team lookup answer
    // queued before the payload.
    for (const Case& c : cases) {
        http->answer_data({{"projectUpdate", c.answer}});
        EXPECT_EQ(backend.update_project("p1", {.name = "B"}),
                  std::unexpected(records::GraphqlErrors{c.text}));
        http->answer_data(teams_answer());
        http->answer_data({{"projectCreate", c.answer}});
        EXPECT_EQ(backend.create_project({.name = "B", .team = "BRELTAN"}),
                  std::unexpected(records::GraphqlErrors{c.text}));
    }
}

TEST_F(Projects, UpdateSendsTheIdUnchangedAndOnlyTheChangesSet) {
    http->answer_data({{"projectUpdate", {{"success", true}, {"project", kProjectNode}}}});
    http->answer_data({{"projectUpdate", {{"success", true}, {"project", kProjectNode}}}});
    // The id is sent unchanged even when it reads like a name, with no lookup first. Empty changes
    // give an empty input object.
    EXPECT_EQ(backend.update_project("Apollo", {}), kProject);
    EXPECT_EQ(backend.update_project("p1", {.name = "", .description = "d"}), kProject);
    EXPECT_EQ(variables(0), (json{{"id", "Apollo"}, {"input", json::object()}}));
    // An empty name is still sent because it was set, while unset members are left out.
    EXPECT_EQ(variables(1), (json{{"id", "p1"}, {"input", {{"description", "d"}, {"name", ""}}}}));
}

TEST_F(Projects, UpdateRefusesAStateBeforeSending) {
    // A state is refused even when a name comes with it, and nothing is sent.
    EXPECT_EQ(backend.update_project("p1", {.name = "B", .state = "paused"}),
              std::unexpected(records::Unavailable{
                  "project state is not supported by the graphql backend; use VORREL_LINEAR_BACKEND=lc"}));
    EXPECT_EQ(sent(), 0u);
}

}  // namespace
