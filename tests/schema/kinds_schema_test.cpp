// Projects, labels, cycles, documents, comments, attachments and workflow
// states, in every form their variables take, with the lookups that come
// before them.
#include <gtest/gtest.h>

#include "backend/graphql/scripted_backend.h"
#include "schema/schema_harness.h"

namespace vl::testing {
namespace {

using KindsSchema = SchemaTest;

using nlohmann::json;

// Values shaped as this id need no lookup, while the team key "ENG" and names are resolved first
// where an operation needs it.
constexpr const char* kUuid = kSomeUuid;

// As in the other schema tests, answers are queued in the order each call consumes them.
TEST_F(KindsSchema, EveryRequestOfTheOtherKinds) {
    ScriptedBackend s;
    // Serves the team-key lookups that create_project, create_label and list_cycles make for
    // "ENG".
    const json teams = {{"teams", {{"nodes", {{{"id", kUuid}, {"key", "ENG"}, {"name", "E"}}}}}}};
    const json project = {{"id", "p1"}, {"name", "Apollo"}};
    const json projects = {{"projects", {{"nodes", {project}}}}};

    // Projects: each filter entry alone, a team by id, all together; get by
    // id and by name; create with and without a description; update with
    // no change and with every change the schema takes.
    for (const backend::ProjectListQuery& query : {
             // Each form gets a single projects answer. Listing projects by team key therefore
             // makes no separate team lookup.
             backend::ProjectListQuery{.limit = 0},
             backend::ProjectListQuery{.team = "ENG"},
             backend::ProjectListQuery{.team = kUuid},
             backend::ProjectListQuery{.state = "started"},
             backend::ProjectListQuery{.query = "Ap"},
             backend::ProjectListQuery{
                 .team = "ENG", .state = "paused", .query = "Ap", .include_archived = true},
         }) {
        s.http->answer_data(projects);
        ASSERT_TRUE(s.backend.list_projects(query));
    }
    // By id, one project answer suffices.
    s.http->answer_data({{"project", project}});
    ASSERT_TRUE(s.backend.get_project(kUuid));
    // By name, the projects list is read first to find the match, then the project itself.
    s.http->answer_data(projects);
    s.http->answer_data({{"project", project}});
    ASSERT_TRUE(s.backend.get_project("Apollo"));
    const json created = {{"projectCreate", {{"success", true}, {"project", project}}}};
    // Creating needs the team key resolved, so teams is answered before the mutation.
    s.http->answer_data(teams);
    s.http->answer_data(created);
    ASSERT_TRUE(s.backend.create_project({.name = "Apollo", .team = "ENG"}));
    s.http->answer_data(teams);
    s.http->answer_data(created);
    ASSERT_TRUE(s.backend.create_project({.name = "Apollo", .team = "ENG", .description = "d"}));
    const json updated = {{"projectUpdate", {{"success", true}, {"project", project}}}};
    // Updates take the project id as it stands: no lookup, even with no change.
    s.http->answer_data(updated);
    ASSERT_TRUE(s.backend.update_project("p1", {}));
    s.http->answer_data(updated);
    ASSERT_TRUE(s.backend.update_project("p1", {.name = "B", .description = "d"}));

    // Labels and cycles.
    const json labels = {{"issueLabels", {{"nodes", json::array()}}}};
    // As with projects, listing labels by team key takes a single labels answer.
    for (const backend::LabelListQuery& query :
         {backend::LabelListQuery{.limit = 0}, backend::LabelListQuery{.team = "ENG"},
          backend::LabelListQuery{.team = kUuid}}) {
        s.http->answer_data(labels);
        ASSERT_TRUE(s.backend.list_labels(query));
    }
    const json label = {{"issueLabelCreate", {{"success", true}, {"issueLabel", {{"id", "l1"}}}}}};
    // A label without a team needs no lookup.
    s.http->answer_data(label);
    ASSERT_TRUE(s.backend.create_label({.name = "Bug", .color = "#f00"}));
    // With a team key the teams lookup comes first.
    s.http->answer_data(teams);
    s.http->answer_data(label);
    ASSERT_TRUE(s.backend.create_label({.name = "Bug", .color = "#f00", .description = "d", .team = "ENG"}));
    const json cycles = {{"cycles", {{"nodes", json::array()}}}};
    // Cycles by team id need one answer.
    s.http->answer_data(cycles);
    ASSERT_TRUE(s.backend.list_cycles({.team = kUuid, .type = "all"}));
    // Unlike listing projects or labels, listing cycles by team key resolves the key through teams
    // first.
    s.http->answer_data(teams);
    s.http->answer_data(cycles);
    ASSERT_TRUE(s.backend.list_cycles({.team = "ENG", .type = "current", .limit = 0}));

    // Documents and comments.
    const json documents = {{"documents", {{"nodes", json::array()}}}};
    // Documents are listed once bare and once with a query and a limit.
    s.http->answer_data(documents);
    ASSERT_TRUE(s.backend.list_documents({}));
    s.http->answer_data(documents);
    ASSERT_TRUE(s.backend.list_documents({.query = "roadmap", .limit = 3}));
    // Both values of the content flag, which can change the fields the query asks for.
    for (const bool content : {true, false}) {
        s.http->answer_data({{"document", {{"id", "d1"}}}});
        ASSERT_TRUE(s.backend.get_document("d1", content));
    }
    // The comment is attached by identifier with no lookup before it.
    s.http->answer_data({{"commentCreate", {{"success", true}, {"comment", {{"id", "c1"}}}}}});
    ASSERT_TRUE(s.backend.add_comment("ENG-1", "hello"));

    // Attachments and workflow states.
    s.http->answer_data({{"issue", {{"attachments", {{"nodes", json::array()}}}}}});
    // Attachments arrive nested inside the issue.
    ASSERT_TRUE(s.backend.list_attachments("ENG-1"));
    // Reused for both attachment forms, with and without a title.
    const json attachment = {{"attachmentLinkURL", {{"success", true}, {"attachment", {{"id", "a1"}}}}}};
    s.http->answer_data(attachment);
    ASSERT_TRUE(s.backend.add_attachment({.issue = "ENG-1", .url = "https://example.com"}));
    s.http->answer_data(attachment);
    ASSERT_TRUE(s.backend.add_attachment({.issue = "ENG-1", .url = "https://example.com", .title = "T"}));
    // Serves both listing statuses and finding one by name.
    const json states = {{"workflowStates", {{"nodes", {{{"id", "s1"}, {"name", "Todo"}}}}}}};
    for (const backend::StatusListQuery& query :
         {backend::StatusListQuery{.limit = 0}, backend::StatusListQuery{.team = "ENG"},
          backend::StatusListQuery{.team = kUuid}}) {
        s.http->answer_data(states);
        ASSERT_TRUE(s.backend.list_statuses(query));
    }
    // A status id with no team needs only the status answer.
    s.http->answer_data({{"workflowState", {{"id", kUuid}}}});
    ASSERT_TRUE(s.backend.get_status(kUuid, std::nullopt));
    // A status name with a team key is resolved from one states answer, with no teams lookup.
    s.http->answer_data(states);
    ASSERT_TRUE(s.backend.get_status("Todo", "ENG"));

    // Every request recorded above goes to node in one run.
    EXPECT_TRUE(schema_accepts(s.http->requests()));
}

}  // namespace
}  // namespace vl::testing
