// Listing issues and getting one with its comments.
#include <algorithm>
#include <string_view>

#include "backend/graphql/answers.h"
#include "backend/graphql/graphql_backend.h"
#include "backend/graphql/mappers.h"
#include "backend/graphql/request.h"
#include "unitext/lower_case.h"

namespace vl::backend::graphql {

namespace {

using Json = nlohmann::json;

// $first comes from page_size(query.limit) and $filter from list_issues. The search text and the
// dropping of completed issues are applied to the returned nodes afterwards, not sent to the
// server.
constexpr std::string_view kListIssues = R"(
            query ListIssues($first: Int!, $filter: IssueFilter, $includeArchived: Boolean) {
              issues(first: $first, filter: $filter, includeArchived: $includeArchived) {
                nodes {
                  id identifier title priority url
                  description
                  createdAt
                  updatedAt
                  dueDate
                  state { name type }
                  assignee { name }
                  team { key }
                }
                pageInfo { hasNextPage endCursor }
              }
            }
        )";

// Only the first 50 comments of the issue are requested, so a longer thread comes back cut.
constexpr std::string_view kGetIssue = R"(
            query GetIssue($id: String!) {
              issue(id: $id) {
                id identifier title description priority url
                state { name type }
                assignee { name }
                team { key }
                comments(first: 50) {
                  nodes { id body createdAt user { name } }
                }
              }
            }
        )";

// A comparator object holding each bound that is given: {"gt": ..., "lt": ...}.
void add_range(Json& filter, const char* key,
               std::initializer_list<std::pair<const char*, const OptText*>> bounds) {
    // Only the given bounds are kept. For example, with just due_date_before set, the filter gets
    // {"dueDate": {"lt": value}}; with no bound set, the key is left out altogether.
    Json comparator = Json::object();
    for (const auto& [op, value] : bounds) {
        // Each pointer must be non-null; *value tests whether the optional text is present.
        if (*value) comparator[op] = **value;
    }
    if (!comparator.empty()) filter[key] = std::move(comparator);
}

// An id when the text is one, else a name.
Json id_or_name(const std::string& text) {
    // A 36-byte UUID gives {"id": {"eq": text}}; anything else, such as "Roadmap", gives {"name":
    // {"eq": "Roadmap"}}.
    return {{is_uuid(text) ? "id" : "name", {{"eq", text}}}};
}

// The detail of a get answer; the id that was asked for stands in for an
// id or identifier the answer leaves out.
records::IssueDetail detail_from_node(const Json& issue, const std::string& id) {
    // Comments are mapped separately from the answer's comments nodes, each with an empty fallback
    // instead of the issue id.
    records::IssueDetail detail = records::issue_detail_from_node(issue, id);
    detail.comments = map_nodes<records::Comment>(
        issue, "/comments/nodes", [](const Json& node) { return comment_from_node(node, ""); });
    return detail;
}

// The search text must already be lower-cased. It matches as a substring of the lower-cased title
// or identifier; the description is not searched.
bool matches_search(const records::Issue& issue, const std::string& lowered) {
    return unitext::to_lower(issue.title).find(lowered) != std::string::npos ||
           unitext::to_lower(issue.identifier).find(lowered) != std::string::npos;
}

}  // namespace

Result<std::vector<records::Issue>> GraphqlBackend::list_issues(const IssueListQuery& query) const {
    Json filter = Json::object();
    // The team key is compared exactly, with eq.
    if (query.team) filter["team"] = {{"key", {{"eq", *query.team}}}};
    if (query.assignee) {
        // "me" or an e-mail address becomes a user id. For any other text, or when nobody matches,
        // the filter falls back to the assignee's name as typed. A failed lookup ends the listing.
        auto id = resolve_user_id(*query.assignee);
        if (!id) return std::unexpected(id.error());
        filter["assignee"] = *id ? Json{{"id", {{"eq", **id}}}} : Json{{"name", {{"eq", *query.assignee}}}};
    }
    // Both bounds share one comparator, so a state and an excluded state combine as {"name":
    // {"eq": a, "neq": b}}.
    Json state = Json::object();
    if (query.state) state["eq"] = *query.state;
    if (query.exclude_state) state["neq"] = *query.exclude_state;
    if (!state.empty()) filter["state"] = {{"name", std::move(state)}};
    // An issue matches when any of its label names is among the given ones.
    if (!query.label.empty()) filter["labels"] = {{"name", {{"in", query.label}}}};
    if (query.project) filter["project"] = id_or_name(*query.project);
    if (query.cycle) filter["cycle"] = id_or_name(*query.cycle);
    add_range(filter, "createdAt", {{"gt", &query.created_after}, {"lt", &query.created_before}});
    add_range(filter, "updatedAt", {{"gt", &query.updated_after}, {"lt", &query.updated_before}});
    add_range(filter, "completedAt", {{"gt", &query.completed_after}, {"lt", &query.completed_before}});
    add_range(filter, "dueDate",
              {{"eq", &query.due_date}, {"gt", &query.due_date_after}, {"lt", &query.due_date_before}});

    Json variables{{"first", page_size(query.limit)},
                   {"filter", std::move(filter)},
                   {"includeArchived", query.include_archived}};
    auto issues = request_nodes_read(*this, kListIssues, std::move(variables), "/issues/nodes",
                                     records::read_issue_nodes_answer, issue_from_node);
    // A failed request is returned as it is, with no client-side filtering.
    if (!issues) return issues;
    // Filtering after the fetch means the result can hold fewer issues than the limit, even when
    // more matching issues exist on the server.
    if (query.search) {
        const std::string lowered = unitext::to_lower(*query.search);
        std::erase_if(*issues, [&](const records::Issue& issue) { return !matches_search(issue, lowered); });
    }
    // Only the state type "completed" is dropped; issues in other state types stay.
    if (!query.show_completed) {
        std::erase_if(*issues, [](const records::Issue& issue) { return issue.state_type == "completed"; });
    }
    return issues;
}

Result<records::IssueDetail> GraphqlBackend::get_issue(const std::string& id) const {
    // The asked-for id is both the query variable and the fallback for a missing id or identifier
    // in the answer.
    return request_record(*this, kGetIssue, Json{{"id", id}}, "/issue", id,
                          [&](const Json& issue) { return detail_from_node(issue, id); });
}

}  // namespace vl::backend::graphql
