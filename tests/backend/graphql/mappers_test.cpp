/*
 * Checks the functions that turn one JSON node of a GraphQL answer into a record. Each mapper
 * fills a record member from a string member of the node, or from a string reached by a path into
 * nested objects. A member stays at its default when the value is absent or is not a string. The
 * comment and attachment mappers also take a value from the caller: a fallback body, and an issue
 * id that the node can never override. The priority goes through a shared integer reading that is
 * cut to 32 bits.
 */
#include "backend/graphql/mappers.h"

#include <gtest/gtest.h>

namespace vl::backend::graphql {
namespace {

using nlohmann::json;

// Every mapper on values that are no object: empty texts, absent optional
// texts, priority 0, and only the caller's own values kept.
TEST(Mappers, NodesThatAreNoObjectGiveDefaults) {
    // Null, a number, an array, a string and a boolean cover every JSON kind except an object.
    // Each mapper must return its default record for all of them and must not throw.
    for (const json& node : {json(nullptr), json(7), json::array({1, 2}), json("text"), json(true)}) {
        SCOPED_TRACE(node.dump());
        EXPECT_EQ(issue_from_node(node), records::Issue{});
        EXPECT_EQ(label_from_node(node), records::Label{});
        EXPECT_EQ(workflow_state_from_node(node), records::WorkflowState{});
        // The caller's body is kept because the node has no body to read. The caller's issue id
        // below is kept for the same reason.
        EXPECT_EQ(comment_from_node(node, "sent body"), records::Comment{.body = "sent body"});
        EXPECT_EQ(project_from_node(node), records::Project{});
        EXPECT_EQ(document_from_node(node), records::Document{});
        EXPECT_EQ(attachment_from_node(node, "ISS-1"), records::Attachment{.issue_id = "ISS-1"});
    }
}

TEST(Mappers, IssueReadsEveryMemberAndPointer) {
    // No mapper reads "extra", so it must leave the result unchanged. The state, assignee and team
    // objects are read only through their inner name, type and key members.
    const json node = json::parse(R"({
        "id": "i1", "identifier": "ENG-1", "title": "T", "priority": 2, "url": "https://l/ENG-1",
        "state": {"name": "Todo", "type": "unstarted"}, "assignee": {"name": "Ann"},
        "team": {"key": "ENG"}, "description": "D", "createdAt": "c", "updatedAt": "u",
        "dueDate": "2024-01-02", "extra": 1})");
    EXPECT_EQ(issue_from_node(node), (records::Issue{.id = "i1",
                                                     .identifier = "ENG-1",
                                                     .title = "T",
                                                     .priority = 2,
                                                     .url = "https://l/ENG-1",
                                                     .state_name = "Todo",
                                                     .state_type = "unstarted",
                                                     .assignee_name = "Ann",
                                                     .team_key = "ENG",
                                                     .description = "D",
                                                     .created_at = "c",
                                                     .updated_at = "u",
                                                     .due_date = "2024-01-02"}));
}

// Non-string members count as missing, whatever kind they are.
TEST(Mappers, MembersOfAnotherKindReadAsMissing) {
    for (const json& wrong :
         {json(nullptr), json(5), json(false), json::array({"x"}), json::object({{"a", "b"}})}) {
        SCOPED_TRACE(wrong.dump());
        // An object or an array in place of state, assignee or team also reads as missing. The
        // mapper looks for an inner name, type or key there, and none is a string.
        const json node{{"id", wrong},        {"identifier", wrong},  {"title", wrong},
                        {"url", wrong},       {"state", wrong},       {"assignee", wrong},
                        {"team", wrong},      {"description", wrong}, {"createdAt", wrong},
                        {"updatedAt", wrong}, {"dueDate", wrong}};
        EXPECT_EQ(issue_from_node(node), records::Issue{});
        EXPECT_EQ(comment_from_node(
                      json{{"id", wrong}, {"body", wrong}, {"user", wrong}, {"createdAt", wrong}}, "fb"),
                  records::Comment{.body = "fb"});
    }
}

TEST(Mappers, NullStateAndAssigneeGiveAbsentNames) {
    const records::Issue issue =
        issue_from_node(json::parse(R"({"state": null, "assignee": null, "team": {"key": 3}})"));
    EXPECT_EQ(issue.state_name, std::nullopt);
    EXPECT_EQ(issue.state_type, std::nullopt);
    EXPECT_EQ(issue.assignee_name, std::nullopt);
    EXPECT_EQ(issue.team_key, std::nullopt);
}

// The priority as the answer's JSON text writes it.
// The priority's own rules are the shared reading's; here, that the issue
// mapper applies them to its member.
TEST(Mappers, IssuePriorityIsCutToThirtyTwoBits) {
    const struct {
        const char* text;
        std::int32_t priority;
    } cases[] = {{"3", 3},     {"-1", -1},        {"3.0", 0},
                 {"\"3\"", 0}, {"4294967297", 1}, {"9223372036854775808", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(issue_from_node(json{{"priority", json::parse(c.text)}}).priority, c.priority);
    }
    // A missing priority gives 0, the same as the wrong kinds above.
    EXPECT_EQ(issue_from_node(json::object()).priority, 0);
}

TEST(Mappers, IdThatIsANumberGivesTheEmptyId) {
    // A numeric id is not turned into text. The id stays empty instead of becoming "42".
    EXPECT_EQ(issue_from_node(json{{"id", 42}}).id, "");
    EXPECT_EQ(label_from_node(json{{"id", 42}}).id, "");
}

TEST(Mappers, CommentBodyFallsBackOnlyWhenMissing) {
    EXPECT_EQ(comment_from_node(json::object(), "fb").body, "fb");
    // A null body counts as missing, so the fallback applies. An empty string is present, so the
    // next line keeps it.
    EXPECT_EQ(comment_from_node(json{{"body", nullptr}}, "fb").body, "fb");
    EXPECT_EQ(comment_from_node(json{{"body", ""}}, "fb").body, "");
    EXPECT_EQ(comment_from_node(
                  json::parse(R"({"id": "c1", "body": "b", "user": {"name": "Ann"}, "createdAt": "t"})"), ""),
              (records::Comment{.id = "c1", .body = "b", .user_name = "Ann", .created_at = "t"}));
}

TEST(Mappers, ProjectTakesTheFirstTeamsKey) {
    // An empty nodes array gives no team key. With two nodes only the first key, A, is taken and B
    // is ignored.
    EXPECT_EQ(project_from_node(json::parse(R"({"teams": {"nodes": []}})")).team_key, std::nullopt);
    EXPECT_EQ(
        project_from_node(json::parse(R"({"teams": {"nodes": [{"key": "A"}, {"key": "B"}]}})")).team_key,
        "A");
    // By pointer rules a number step names a member of an object.
    EXPECT_EQ(project_from_node(json::parse(R"({"teams": {"nodes": {"0": {"key": "A"}}}})")).team_key, "A");
    EXPECT_EQ(project_from_node(json::parse(R"({"id": "p", "name": "N", "state": "started", "url": "u"})")),
              (records::Project{.id = "p", .name = "N", .state = "started", .url = "u"}));
}

TEST(Mappers, LabelStateDocumentAndAttachmentFields) {
    EXPECT_EQ(
        label_from_node(json::parse(R"({"id": "l", "name": "bug", "color": "#f00", "team": {"key": "E"}})")),
        (records::Label{.id = "l", .name = "bug", .color = "#f00", .team_key = "E"}));
    EXPECT_EQ(workflow_state_from_node(
                  json::parse(R"({"id": "s", "name": "Done", "type": "completed", "team": {"key": "E"}})")),
              (records::WorkflowState{.id = "s", .name = "Done", .type = "completed", .team_key = "E"}));
    // The document's slug comes from slugId, so the node's "no" under slug is dropped.
    EXPECT_EQ(document_from_node(json::parse(
                  R"({"id": "d", "title": "T", "slug": "no", "slugId": "s1", "url": "u", "content": "c"})")),
              (records::Document{.id = "d", .title = "T", .slug = "s1", .url = "u", .content = "c"}));
    // The node's issueId is ignored. issue_id is the caller's value, here the empty string.
    EXPECT_EQ(
        attachment_from_node(json::parse(R"({"id": "a", "title": "T", "url": "u", "issueId": "x"})"), ""),
        (records::Attachment{.id = "a", .title = "T", .url = "u", .issue_id = ""}));
}

}  // namespace
}  // namespace vl::backend::graphql
