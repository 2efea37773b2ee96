// Attachments (list, link a URL; deletion is refused) and workflow states.
#include <algorithm>

#include "backend/graphql/answers.h"
#include "backend/graphql/graphql_backend.h"
#include "backend/graphql/mappers.h"
#include "backend/graphql/request.h"

namespace vl::backend::graphql {

namespace {

using nlohmann::json;

// Only the first 100 attachments of the issue are asked for, and there is no paging past them.
constexpr std::string_view kListAttachments = R"(
            query ListAttachments($issueId: String!) {
              issue(id: $issueId) {
                attachments(first: 100) {
                  nodes { id title url }
                }
              }
            }
        )";

// attachmentLinkURL takes its fields as arguments of its own; Linear has no
// input type for it.
constexpr std::string_view kAddAttachment = R"(
            mutation AddAttachment($url: String!, $issueId: String!, $title: String) {
              attachmentLinkURL(url: $url, issueId: $issueId, title: $title) {
                success attachment { id title url }
              }
            }
        )";

// $filter may be an empty object, which list_statuses sends when no team is given.
constexpr std::string_view kListStatuses = R"(
            query ListStatuses($first: Int!, $filter: WorkflowStateFilter) {
              workflowStates(first: $first, filter: $filter) {
                nodes { id name type team { key } }
              }
            }
        )";

constexpr std::string_view kGetStatus = R"(
                query GetStatus($id: String!) {
                  workflowState(id: $id) { id name type team { key } }
                }
            )";

// Both refusals are returned as Unavailable before any request is sent.
constexpr std::string_view kAttachmentTextsRefused =
    "subtitle/description on attachments are not supported by the graphql backend; use "
    "VORREL_LINEAR_BACKEND=lc";
constexpr std::string_view kDeletionRefused =
    "attachment deletion is not supported by the graphql backend; use VORREL_LINEAR_BACKEND=lc";

// A name lookup searches this many states of the filter, no more.
constexpr std::uint32_t kStatusNameSearch = 250;

}  // namespace

// The mapper is given the issue id as it was asked, along with each node.
Result<std::vector<records::Attachment>> GraphqlBackend::list_attachments(const std::string& issue) const {
    return request_nodes(*this, kListAttachments, {{"issueId", issue}}, "/issue/attachments/nodes",
                         [&](const json& node) { return attachment_from_node(node, issue); });
}

Result<records::Attachment> GraphqlBackend::add_attachment(const NewAttachment& attachment) const {
    // The link mutation takes no subtitle or description arguments, so a request that carries
    // either is refused rather than sent without them.
    if (attachment.subtitle || attachment.description) {
        return std::unexpected(records::Unavailable{std::string(kAttachmentTextsRefused)});
    }
    json variables = {{"url", attachment.url}, {"issueId", attachment.issue}};
    // An unset title is left out of the variables, not sent as null.
    put_if(variables, "title", attachment.title);
    // attachmentLinkURL and attachment name the mutation field and its node in the selection of
    // kAddAttachment.
    return request_mutation(*this, kAddAttachment, std::move(variables), "attachmentLinkURL", "attachment",
                            [&](const json& made) { return attachment_from_node(made, attachment.issue); });
}

// Always refuses; no request is made, and the id is never read.
Result<void> GraphqlBackend::delete_attachment(const std::string&) const {
    return std::unexpected(records::Unavailable{std::string(kDeletionRefused)});
}

Result<std::vector<records::WorkflowState>> GraphqlBackend::list_statuses(
    const StatusListQuery& query) const {
    // With no team the filter stays an empty object, and page_size turns a limit of 0 into a
    // request for one state.
    json filter = json::object();
    // A UUID team compares on id and anything else on key, so "ENG" gives {"key":{"eq":"ENG"}}.
    if (query.team) filter["team"] = team_comparison(*query.team);
    return request_nodes(*this, kListStatuses, {{"first", page_size(query.limit)}, {"filter", filter}},
                         "/workflowStates/nodes", workflow_state_from_node);
}

Result<records::WorkflowState> GraphqlBackend::get_status(const std::string& id_or_name,
                                                          const OptText& team) const {
    // A UUID is fetched directly; any other text is taken as a state name.
    if (is_uuid(id_or_name)) {
        return request_record(*this, kGetStatus, {{"id", id_or_name}}, "/workflowState", id_or_name,
                              workflow_state_from_node);
    }
    // The name lookup lists at most kStatusNameSearch (250) states under the team's filter, so a
    // state beyond those is reported as NotFound.
    auto listed = list_statuses(StatusListQuery{.team = team, .limit = kStatusNameSearch});
    if (!listed) return std::unexpected(listed.error());
    // The match on name is exact. With no team, states of several teams can share a name, and the
    // first in the answer's order wins.
    const auto match = std::ranges::find(*listed, id_or_name, &records::WorkflowState::name);
    if (match == listed->end()) return std::unexpected(records::NotFound{id_or_name});
    return *match;
}

}  // namespace vl::backend::graphql
