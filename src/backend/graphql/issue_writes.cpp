// Creating, updating and deleting issues.
//
// Linear's mutations take ids where users type names, so every reference
// that is sent as an id must already be one; what cannot be sent is refused
// before the mutation, with a pointer to the lc backend, which can.
#include <cmath>
#include <limits>
#include <string_view>

#include "backend/graphql/graphql_backend.h"
#include "backend/graphql/mappers.h"
#include "backend/graphql/request.h"

namespace vl::backend::graphql {

namespace {

using nlohmann::json;
using records::Unavailable;

constexpr std::string_view kCreateIssue = R"(
            mutation CreateIssue($input: IssueCreateInput!) {
              issueCreate(input: $input) {
                success issue { id identifier title priority url description createdAt updatedAt dueDate state { name type } assignee { name } team { key } }
              }
            }
        )";

constexpr std::string_view kUpdateIssue = R"(
            mutation UpdateIssue($id: String!, $input: IssueUpdateInput!) {
              issueUpdate(id: $id, input: $input) {
                success issue { id identifier title priority url description createdAt updatedAt dueDate state { name type } assignee { name } team { key } }
              }
            }
        )";

constexpr std::string_view kIssueDelete = R"(
            mutation IssueDelete($id: String!) {
              issueDelete(id: $id) { success }
            }
        )";

constexpr std::string_view kUseLc = "use VORREL_LINEAR_BACKEND=lc";

Unavailable refusal(std::string_view text) {
    return Unavailable{std::string(text)};
}

// A reference sent as an id, with what the user should pass instead.
struct IdReference {
    std::string_view key;     // the input key
    std::string_view name;    // as the refusal names it
    std::string_view wanted;  // what the refusal asks for
};

constexpr IdReference kState{"stateId", "state", "a Linear workflow-state id"};
constexpr IdReference kLabel{"labelIds", "label", "Linear label ids"};
constexpr IdReference kProject{"projectId", "project", "a Linear project id"};
constexpr IdReference kCycle{"cycleId", "cycle", "a Linear cycle id"};
constexpr IdReference kParent{"parentId", "parent", "a Linear issue id"};

Unavailable not_a_uuid(const IdReference& ref, std::string_view value) {
    return Unavailable{std::string(ref.name) + " '" + std::string(value) + "' is not a UUID; pass " +
                       std::string(ref.wanted) + " or " + std::string(kUseLc)};
}

// Puts the reference under its key when it is an id.
Result<void> put_id(json& input, const IdReference& ref, const records::OptText& value) {
    if (!value) return {};
    if (!is_uuid(*value)) return std::unexpected(not_a_uuid(ref, *value));
    input[std::string(ref.key)] = *value;
    return {};
}

Result<void> put_label_ids(json& input, const std::vector<std::string>& labels) {
    for (const std::string& label : labels) {
        if (!is_uuid(label)) return std::unexpected(not_a_uuid(kLabel, label));
    }
    input[std::string(kLabel.key)] = labels;
    return {};
}

// An id as it stands; "me" or an e-mail address through a lookup.
Result<void> put_assignee(const GraphqlBackend& backend, json& input, const records::OptText& assignee) {
    if (!assignee) return {};
    if (is_uuid(*assignee)) {
        input["assigneeId"] = *assignee;
        return {};
    }
    auto id = backend.resolve_user_id(*assignee);
    if (!id) return std::unexpected(id.error());
    if (!*id) {
        return std::unexpected(Unavailable{
            "assignee '" + *assignee + "' is not a UUID or resolvable email/'me'; pass a Linear user id or " +
            std::string(kUseLc)});
    }
    input["assigneeId"] = **id;
    return {};
}

Result<void> put_project_and_cycle(json& input, const records::OptText& project,
                                   const records::OptText& cycle) {
    if (auto put = put_id(input, kProject, project); !put) return put;
    return put_id(input, kCycle, cycle);
}

// Linear keeps estimates as integers: a fraction would be refused by the
// server or cut, so it is refused here. Values that are no number at all
// clear the estimate.
Result<void> put_estimate(json& input, std::optional<double> estimate) {
    if (!estimate) return {};
    const double value = *estimate;
    if (!std::isfinite(value)) {
        input["estimate"] = nullptr;
    } else if (value != std::trunc(value)) {
        return std::unexpected(
            refusal("estimate must be a whole number for the graphql backend; " + std::string(kUseLc)));
    } else if (value >= -0x1p63 && value < 0x1p63) {
        input["estimate"] = static_cast<std::int64_t>(value);
    } else {
        input["estimate"] = value;  // whole, but beyond any integer the server takes: its refusal says so
    }
    return {};
}

}  // namespace

Result<records::Issue> GraphqlBackend::create_issue(const NewIssue& issue) const {
    json input = json::object();
    auto team_id = resolve_team_id(issue.team);
    if (!team_id) return std::unexpected(team_id.error());
    input["teamId"] = *team_id;

    input["title"] = issue.title;
    put_if(input, "description", issue.description);
    if (issue.priority) input["priority"] = *issue.priority;
    if (auto put = put_assignee(*this, input, issue.assignee); !put) return std::unexpected(put.error());
    if (auto put = put_id(input, kState, issue.state); !put) return std::unexpected(put.error());
    if (!issue.labels.empty()) {
        if (auto put = put_label_ids(input, issue.labels); !put) return std::unexpected(put.error());
    }
    if (auto put = put_project_and_cycle(input, issue.project, issue.cycle); !put)
        return std::unexpected(put.error());
    put_if(input, "dueDate", issue.due_date);
    if (auto put = put_id(input, kParent, issue.parent); !put) return std::unexpected(put.error());
    if (!issue.links.empty())
        return std::unexpected(
            refusal("issue links are not supported by the graphql backend; " + std::string(kUseLc)));

    return request_mutation(*this, kCreateIssue, json{{"input", std::move(input)}}, "issueCreate", "issue",
                            issue_from_node);
}

Result<records::Issue> GraphqlBackend::update_issue(const std::string& id,
                                                    const records::UpdateIssue& changes) const {
    json input = json::object();
    put_if(input, "title", changes.title);
    if (auto put = put_id(input, kState, changes.state); !put) return std::unexpected(put.error());
    if (auto put = put_assignee(*this, input, changes.assignee); !put) return std::unexpected(put.error());
    if (changes.priority) input["priority"] = *changes.priority;
    put_if(input, "description", changes.description);
    // A given list replaces the issue's labels, so an empty one clears them.
    if (changes.labels) {
        if (auto put = put_label_ids(input, *changes.labels); !put) return std::unexpected(put.error());
    }
    if (!changes.add_labels.empty() || !changes.remove_labels.empty()) {
        return std::unexpected(refusal(
            "add_labels/remove_labels are not supported by the graphql backend; use --labels with ids or "
            "VORREL_LINEAR_BACKEND=lc"));
    }
    if (auto put = put_project_and_cycle(input, changes.project, changes.cycle); !put)
        return std::unexpected(put.error());
    put_if(input, "dueDate", changes.due_date);
    if (auto put = put_estimate(input, changes.estimate); !put) return std::unexpected(put.error());
    if (auto put = put_id(input, kParent, changes.parent); !put) return std::unexpected(put.error());
    if (!changes.links.empty())
        return std::unexpected(
            refusal("issue links are not supported by the graphql backend; " + std::string(kUseLc)));
    if (changes.duplicate_of)
        return std::unexpected(
            refusal("duplicate_of is not supported by the graphql backend; " + std::string(kUseLc)));
    if (changes.delegate)
        return std::unexpected(
            refusal("delegate is not supported by the graphql backend; " + std::string(kUseLc)));

    return request_mutation(*this, kUpdateIssue, json{{"id", id}, {"input", std::move(input)}}, "issueUpdate",
                            "issue", issue_from_node);
}

// The archive flag changes nothing here: Linear's delete already moves the
// issue to the trash, from which it can be restored.
Result<void> GraphqlBackend::delete_issue(const std::string& id, bool, bool permanent) const {
    if (permanent) {
        return std::unexpected(refusal("permanent issue deletion is not supported by the graphql backend; " +
                                       std::string(kUseLc)));
    }
    auto data = graphql_request(*this, kIssueDelete, json{{"id", id}});
    if (!data) return std::unexpected(data.error());
    const strictjson::ReleaseOnExit release_data(*data);
    return within_memory([&] { return mutation_confirmed(*data, "issueDelete"); });
}

// One update at a time, in order; the first failure ends the batch, and the
// updates already made stay made.
Result<std::vector<records::Issue>> GraphqlBackend::batch_update_issues(
    std::vector<IssueChange> changes) const {
    std::vector<records::Issue> updated;
    updated.reserve(changes.size());
    for (const auto& [id, change] : changes) {
        auto issue = update_issue(id, change);
        if (!issue) return std::unexpected(issue.error());
        updated.push_back(*std::move(issue));
    }
    return updated;
}

}  // namespace vl::backend::graphql
