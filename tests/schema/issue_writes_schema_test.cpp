// The issue mutations, in every form their inputs take, with the lookups
// that come before them.
#include <gtest/gtest.h>

#include <cmath>

#include "backend/graphql/scripted_backend.h"
#include "schema/schema_harness.h"

namespace vl::testing {
namespace {

using IssueWritesSchema = SchemaTest;

using nlohmann::json;

// Id-shaped values below go through with no lookup answer scripted for them. Only the team key
// "ENG", "me" and an e-mail address get lookups answered first.
constexpr const char* kUuid = kSomeUuid;

// The answers are queued in the order the backend consumes them: a lookup answer before the
// mutation that uses it.
TEST_F(IssueWritesSchema, EveryRequestOfTheWritingOperations) {
    ScriptedBackend s;
    // One team whose key is "ENG", so every create can resolve the team key to kUuid.
    const json teams = {{"teams", {{"nodes", {{{"id", kUuid}, {"key", "ENG"}, {"name", "E"}}}}}}};
    const json issue = {{"id", "i"}, {"identifier", "ENG-1"}};
    const json created = {{"issueCreate", {{"success", true}, {"issue", issue}}}};
    const json updated = {{"issueUpdate", {{"success", true}, {"issue", issue}}}};

    // The smallest create: a team key and an empty title, one teams lookup, then the mutation.
    s.http->answer_data(teams);
    s.http->answer_data(created);
    ASSERT_TRUE(s.backend.create_issue({.team = "ENG", .title = ""}));
    s.http->answer_data(teams);
    s.http->answer_data({{"viewer", {{"id", kUuid}}}});
    s.http->answer_data(created);
    // Every optional field at once. "me" as assignee takes a viewer answer, scripted between teams
    // and created.
    ASSERT_TRUE(s.backend.create_issue({.team = "ENG",
                                        .title = "t",
                                        .description = "d",
                                        .priority = -1,
                                        .assignee = "me",
                                        .state = kUuid,
                                        .labels = {kUuid, kUuid},
                                        .project = kUuid,
                                        .cycle = kUuid,
                                        .due_date = "2026-03-01",
                                        .parent = kUuid}));
    s.http->answer_data(teams);
    s.http->answer_data({{"users", {{"nodes", {{{"id", kUuid}}}}}}});
    s.http->answer_data(created);
    // An e-mail assignee is resolved through a users answer instead of the viewer.
    ASSERT_TRUE(s.backend.create_issue({.team = "ENG", .title = "t", .assignee = "ann@example.com"}));

    s.http->answer_data(updated);
    // An update with no changes still sends a mutation, and the identifier needs no lookup.
    ASSERT_TRUE(s.backend.update_issue("ENG-1", {}));
    s.http->answer_data(updated);
    ASSERT_TRUE(s.backend.update_issue("ENG-1", {.title = "t",
                                                 .state = kUuid,
                                                 .assignee = kUuid,
                                                 .priority = 4,
                                                 .description = "",
                                                 .labels = std::vector<std::string>{kUuid},
                                                 .project = kUuid,
                                                 .cycle = kUuid,
                                                 .due_date = "2026-03-01",
                                                 .estimate = 3.0,
                                                 .parent = kUuid}));
    s.http->answer_data(updated);
    // An empty label list and a NaN estimate are further input forms the request has to carry.
    ASSERT_TRUE(
        s.backend.update_issue("ENG-1", {.labels = std::vector<std::string>{}, .estimate = std::nan("")}));
    // Two answers for the two batch entries; the count check below requires both to be used.
    s.http->answer_data(updated);
    s.http->answer_data(updated);
    ASSERT_TRUE(s.backend.batch_update_issues({{"ENG-1", {.title = "a"}}, {kUuid, {.estimate = -2.0}}}));

    s.http->answer_data({{"issueDelete", {{"success", true}}}});
    // Delete takes one answer and no lookup.
    ASSERT_TRUE(s.backend.delete_issue("ENG-1", true, false));

    // Every scripted answer must be used, so a lookup that was skipped or added shows up as a
    // count mismatch.
    ASSERT_EQ(s.http->unused_answers(), 0u);
    // All recorded requests, lookups included, are validated in one node run.
    EXPECT_TRUE(schema_accepts(s.http->requests()));
}

}  // namespace
}  // namespace vl::testing
