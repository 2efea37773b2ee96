/*
 * Drives the GraphQL backend's attachment and workflow-state calls against a fake HTTP layer that
 * answers queued data in order. It then inspects what was sent: variables(i) reads the variables
 * of the i-th request and sent() counts requests. Each test can therefore check both the returned
 * record or error and the exact request that produced it. Calls that the backend refuses are
 * checked to send nothing at all.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/graphql/operation_test_support.h"

namespace {

using namespace vl::testing;
using nlohmann::json;
namespace records = vl::records;

const std::string kUuid(kTeamUuid);
const std::string kStateId(kOtherUuid);

// One state node and the record it maps to; the record's team key comes from the nested team
// object.
const json kStateNode = {
    {"id", "s1"}, {"name", "In Progress"}, {"type", "started"}, {"team", {{"key", "BRELTAN"}}}};
const records::WorkflowState kState{"s1", "In Progress", "started", "BRELTAN"};

class AttachmentsStatuses : public GraphqlOperationTest {};

// One answer is queued per call, in call order. Each expected text lists its lines as indentation
// and content, in the order the four operations were sent.
TEST_F(AttachmentsStatuses, EveryTextIsSentAsStored) {
    http->answer_data({{"issue", {{"attachments", {{"nodes", json::array()}}}}}});
    http->answer_data({{"attachmentLinkURL", {{"success", true}, {"attachment", {{"id", "a1"}}}}}});
    http->answer_data({{"workflowStates", {{"nodes", json::array()}}}});
    http->answer_data({{"workflowState", kStateNode}});
    ASSERT_TRUE(backend.list_attachments("BRELTAN-737"));
    ASSERT_TRUE(backend.add_attachment({.issue = "BRELTAN-737", .url = "https://x"}));
    ASSERT_TRUE(backend.list_statuses({}));
    ASSERT_TRUE(backend.get_status(kStateId, std::nullopt));
    expect_texts_sent({
        {{{12, "query ListAttachments($issueId: String!) {"},
          {14, "issue(id: $issueId) {"},
          {16, "attachments(first: 100) {"},
          {18, "nodes { id title url }"},
          {16, "}"},
          {14, "}"},
          {12, "}"}},
         8,
         231},
        // Linear links a URL through the mutation's own arguments.
        {{{12, "mutation AddAttachment($url: String!, $issueId: String!, $title: String) {"},
          {14, "attachmentLinkURL(url: $url, issueId: $issueId, title: $title) {"},
          {16, "success attachment { id title url }"},
          {14, "}"},
          {12, "}"}},
         8,
         257},
        {{{12, "query ListStatuses($first: Int!, $filter: WorkflowStateFilter) {"},
          {14, "workflowStates(first: $first, filter: $filter) {"},
          {16, "nodes { id name type team { key } }"},
          {14, "}"},
          {12, "}"}},
         8,
         231},
        {{{16, "query GetStatus($id: String!) {"},
          {18, "workflowState(id: $id) { id name type team { key } }"},
          {16, "}"}},
         12,
         150},
    });
}

// Each attachment takes its issue from the argument rather than the answer, and a null title stays
// empty. A null issue gives an empty list rather than an error.
TEST_F(AttachmentsStatuses, ListGivesEveryAttachmentTheIssueAsPassed) {
    http->answer_data({{"issue",
                        {{"attachments",
                          {{"nodes",
                            {{{"id", "a1"}, {"title", "Spec"}, {"url", "https://x/1"}},
                             {{"id", "a2"}, {"title", nullptr}, {"url", "https://x/2"}}}}}}}}});
    EXPECT_EQ(backend.list_attachments("BRELTAN-737"),
              (std::vector<records::Attachment>{{"a1", "Spec", "https://x/1", "BRELTAN-737"},
                                                {"a2", std::nullopt, "https://x/2", "BRELTAN-737"}}));
    EXPECT_EQ(variables(0), (json{{"issueId", "BRELTAN-737"}}));
    http->answer_data({{"issue", nullptr}});
    EXPECT_EQ(backend.list_attachments("BRELTAN-1"), std::vector<records::Attachment>{});
}

// The title variable is present only when a title is passed, while an empty url is still sent as
// given.
TEST_F(AttachmentsStatuses, AddSendsTheTitleOnlyWhenGiven) {
    const json made = {{"success", true},
                       {"attachment", {{"id", "a1"}, {"title", "T"}, {"url", "https://x"}}}};
    http->answer_data({{"attachmentLinkURL", made}});
    http->answer_data({{"attachmentLinkURL", made}});
    EXPECT_EQ(backend.add_attachment({.issue = "BRELTAN-737", .url = "https://x", .title = "T"}),
              (records::Attachment{"a1", "T", "https://x", "BRELTAN-737"}));
    ASSERT_TRUE(backend.add_attachment({.issue = "i-1", .url = ""}));
    EXPECT_EQ(variables(0), (json{{"issueId", "BRELTAN-737"}, {"title", "T"}, {"url", "https://x"}}));
    EXPECT_EQ(variables(1), (json{{"issueId", "i-1"}, {"url", ""}}));
}

// Asking for a subtitle or a description is refused before any request, even when the subtitle is
// empty: presence decides, not content.
TEST_F(AttachmentsStatuses, AddRefusesSubtitleOrDescriptionUnsent) {
    const records::BackendError refused = records::Unavailable{
        "subtitle/description on attachments are not supported by the graphql backend; use "
        "VORREL_LINEAR_BACKEND=lc"};
    EXPECT_EQ(backend.add_attachment({.issue = "X-1", .url = "u", .subtitle = ""}), std::unexpected(refused));
    EXPECT_EQ(backend.add_attachment({.issue = "X-1", .url = "u", .description = "d"}),
              std::unexpected(refused));
    EXPECT_EQ(sent(), 0u);
}

// An unconfirmed link reports the mutation's answer as JSON text. An answer without the mutation
// field reports null.
TEST_F(AttachmentsStatuses, AddThatMadeNothingIsAnError) {
    http->answer_data({{"attachmentLinkURL", {{"success", false}, {"attachment", nullptr}}}});
    http->answer_data(json::object());
    EXPECT_EQ(backend.add_attachment({.issue = "X-1", .url = "u"}),
              std::unexpected(records::GraphqlErrors{R"({"attachment":null,"success":false})"}));
    EXPECT_EQ(backend.add_attachment({.issue = "X-1", .url = "u"}),
              std::unexpected(records::GraphqlErrors{"null"}));
}

// Whatever the id, empty or not, deletion is refused and nothing is sent.
TEST_F(AttachmentsStatuses, DeleteIsAlwaysRefusedUnsent) {
    for (const char* id : {"", "a1", "0f8e2b1c-3d4a-4b5c-8d6e-7f8091a2b3c4"}) {
        EXPECT_EQ(backend.delete_attachment(id),
                  std::unexpected(records::Unavailable{"attachment deletion is not supported by the graphql "
                                                       "backend; use VORREL_LINEAR_BACKEND=lc"}));
    }
    EXPECT_EQ(sent(), 0u);
}

// A limit of 0 still asks for 1, and no limit asks for 50. kUuid as the team filters by id,
// BRELTAN filters by key, and no team gives an empty filter.
TEST_F(AttachmentsStatuses, StatusListFiltersTheTeamByIdOrKey) {
    struct Case {
        vl::backend::StatusListQuery query;
        json variables;
    };
    const Case cases[] = {
        {{.limit = 0}, {{"filter", json::object()}, {"first", 1}}},
        {{.team = "BRELTAN"}, {{"filter", {{"team", {{"key", {{"eq", "BRELTAN"}}}}}}}, {"first", 50}}},
        {{.team = kUuid, .limit = 3}, {{"filter", {{"team", {{"id", {{"eq", kUuid}}}}}}}, {"first", 3}}},
    };
    for (const Case& c : cases) {
        http->answer_data({{"workflowStates", {{"nodes", {kStateNode}}}}});
        EXPECT_EQ(backend.list_statuses(c.query), std::vector<records::WorkflowState>{kState});
        // sent() - 1 is the request made in this iteration, since each list call sends one.
        EXPECT_EQ(variables(sent() - 1), c.variables);
    }
}

// kStateId is fetched by id, so the team is neither sent nor checked; a null state becomes
// NotFound carrying the id.
TEST_F(AttachmentsStatuses, StatusGetByIdIgnoresTheTeam) {
    http->answer_data({{"workflowState", kStateNode}});
    http->answer_data({{"workflowState", nullptr}});
    EXPECT_EQ(backend.get_status(kStateId, "BRELTAN"), kState);
    EXPECT_EQ(variables(0), (json{{"id", kStateId}}));
    EXPECT_EQ(backend.get_status(kStateId, std::nullopt), std::unexpected(records::NotFound{kStateId}));
    EXPECT_EQ(sent(), 2u);
}

// A lookup by name fetches up to 250 states, filtered by team key when one is given, and takes the
// first node whose name matches exactly. The lowercase s0 is skipped, kStateNode comes before the
// OPS state, and a different case finds nothing.
TEST_F(AttachmentsStatuses, StatusGetByNameTakesTheFirstExactMatch) {
    const json states = {{"workflowStates",
                          {{"nodes",
                            {{{"id", "s0"}, {"name", "in progress"}},
                             kStateNode,
                             {{"id", "s2"}, {"name", "In Progress"}, {"team", {{"key", "OPS"}}}}}}}}};
    http->answer_data(states);
    http->answer_data(states);
    http->answer_data(states);
    EXPECT_EQ(backend.get_status("In Progress", "BRELTAN"), kState);
    EXPECT_EQ(variables(0), (json{{"filter", {{"team", {{"key", {{"eq", "BRELTAN"}}}}}}}, {"first", 250}}));
    EXPECT_EQ(backend.get_status("In Progress", std::nullopt), kState);
    EXPECT_EQ(variables(1), (json{{"filter", json::object()}, {"first", 250}}));
    EXPECT_EQ(backend.get_status("IN PROGRESS", std::nullopt),
              std::unexpected(records::NotFound{"IN PROGRESS"}));
    // Each lookup costs exactly one request, whether or not it finds a match.
    EXPECT_EQ(sent(), 3u);
}

}  // namespace
