// The reading operations on issues, teams and users, with id and user
// resolution, in every form their variables take.
#include <gtest/gtest.h>

#include "backend/graphql/scripted_backend.h"
#include "schema/schema_harness.h"

namespace vl::testing {
namespace {

using ReadsSchema = SchemaTest;

using backend::IssueListQuery;
using nlohmann::json;

// Values shaped as this id pass straight into requests; "me", an e-mail address and some names are
// resolved first.
constexpr const char* kUuid = kSomeUuid;

// Answers are queued in the order each call consumes them.
TEST_F(ReadsSchema, EveryRequestOfTheReadingOperations) {
    ScriptedBackend s;
    // An empty result is enough, as only the requests are checked.
    const json no_issues = {{"issues", {{"nodes", json::array()}}}};
    // Every filter entry in each of its forms, all at once and one by one.
    const IssueListQuery queries[] = {
        {.limit = 0},
        {.team = "ENG",
         .assignee = "Ann",
         .state = "Todo",
         .exclude_state = "Done",
         .label = {"bug", "ui"},
         .project = "Apollo",
         .cycle = "Sprint 3",
         .include_archived = true,
         .created_after = "2024-01-01",
         .created_before = "2024-02-01T00:00:00Z",
         .updated_after = "-P2W",
         .updated_before = "2024-02-01",
         .completed_after = "2024-01-01",
         .completed_before = "2024-02-01",
         .due_date = "2024-03-01",
         .due_date_after = "2024-01-01",
         .due_date_before = "2024-04-01"},
        {.project = kUuid, .cycle = kUuid},
        {.exclude_state = "Done"},
        {.created_before = "2024-02-01", .due_date_after = "2024-01-01"},
    };
    for (const auto& query : queries) {
        s.http->answer_data(no_issues);
        ASSERT_TRUE(s.backend.list_issues(query));
    }
    // The assignee "me" is resolved through the viewer before the issues query.
    s.http->answer_data({{"viewer", {{"id", "u1"}}}});
    s.http->answer_data(no_issues);
    ASSERT_TRUE(s.backend.list_issues({.assignee = "me"}));
    // An e-mail assignee is resolved through a users query instead.
    s.http->answer_data({{"users", {{"nodes", {{{"id", "u1"}}}}}}});
    s.http->answer_data(no_issues);
    ASSERT_TRUE(s.backend.list_issues({.assignee = "ann@example.com"}));

    // The issue is fetched by identifier directly.
    s.http->answer_data({{"issue", {{"id", "i"}}}});
    ASSERT_TRUE(s.backend.get_issue("ENG-1"));

    // Serves listing, the key lookup and resolve_team_id alike.
    const json some_teams = {{"teams", {{"nodes", {{{"id", "t1"}, {"key", "ENG"}, {"name", "E"}}}}}}};
    s.http->answer_data(some_teams);
    ASSERT_TRUE(s.backend.list_teams({}));
    s.http->answer_data(some_teams);
    ASSERT_TRUE(s.backend.list_teams({.query = "Eng", .include_archived = true, .limit = 3}));
    // A team by id takes one team answer.
    s.http->answer_data({{"team", {{"id", kUuid}}}});
    ASSERT_TRUE(s.backend.get_team(kUuid));
    // A team key is found through the teams list.
    s.http->answer_data(some_teams);
    ASSERT_TRUE(s.backend.get_team("ENG"));
    s.http->answer_data(some_teams);
    ASSERT_TRUE(s.backend.resolve_team_id("ENG"));

    const json some_users = {{"users", {{"nodes", {{{"id", "u1"}, {"name", "Ann"}}}}}}};
    const json user = {{"user", {{"id", "u1"}}}};
    s.http->answer_data(some_users);
    ASSERT_TRUE(s.backend.list_users({}));
    s.http->answer_data(some_users);
    ASSERT_TRUE(s.backend.list_users({.query = "an", .active = true, .limit = 7}));
    // A user id takes one user answer.
    s.http->answer_data(user);
    ASSERT_TRUE(s.backend.get_user(kUuid));
    // A user name is matched in the users list, then the user is fetched.
    s.http->answer_data(some_users);
    s.http->answer_data(user);
    ASSERT_TRUE(s.backend.get_user("Ann"));

    // Every scripted answer must be used, so a changed lookup count shows.
    ASSERT_EQ(s.http->unused_answers(), 0u);
    // All recorded requests are validated together.
    EXPECT_TRUE(schema_accepts(s.http->requests()));
}

}  // namespace
}  // namespace vl::testing
