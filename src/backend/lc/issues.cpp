// Issues through lc.
#include "backend/lc/issues.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

#include "backend/lc/at_file.h"
#include "backend/lc/lc_backend.h"
#include "records/answer_nodes.h"
#include "records/strict_reader.h"
#include "unitext/join.h"

namespace vl::backend::lc {

namespace {

using Json = nlohmann::json;
using records::Comment;
using records::Issue;
using records::IssueDetail;
using records::UpdateIssue;

// --- argument words ---------------------------------------------------------

// lc takes a list as one comma-joined word; an empty list is left out.
void add_list(Words& words, std::string_view flag, const std::vector<std::string>& items) {
    if (items.empty()) return;
    add_flag(words, flag, unitext::join(items, ","));
}

void add_priority(Words& words, const std::optional<std::int32_t>& priority) {
    if (priority) add_flag(words, "--priority", std::to_string(*priority));
}

}  // namespace

Words list_issues_words(const IssueListQuery& query) {
    Words words{"issue", "list"};
    add_flag(words, "--team", query.team);
    add_flag(words, "--assignee", query.assignee);
    add_flag(words, "--state", query.state);
    add_flag(words, "--exclude-state", query.exclude_state);
    for (const auto& label : query.label) add_flag(words, "--label", label);
    add_flag(words, "--project", query.project);
    add_flag(words, "--cycle", query.cycle);
    add_flag(words, "--search", query.search);
    add_flag(words, "--order-by", query.order_by);
    add_switch(words, "--include-archived", query.include_archived);
    add_switch(words, "--show-completed", query.show_completed);
    add_flag(words, "--created-after", query.created_after);
    add_flag(words, "--created-before", query.created_before);
    add_flag(words, "--updated-after", query.updated_after);
    add_flag(words, "--updated-before", query.updated_before);
    add_flag(words, "--completed-after", query.completed_after);
    add_flag(words, "--completed-before", query.completed_before);
    add_flag(words, "--due-date", query.due_date);
    add_flag(words, "--due-date-after", query.due_date_after);
    add_flag(words, "--due-date-before", query.due_date_before);
    add_limit(words, query.limit);
    return words;
}

Words create_issue_words(const NewIssue& issue, const OptText& description) {
    Words words{"issue", "create", "--team", issue.team, "--title", issue.title};
    // A new issue has no description to clear, so an empty one is not sent.
    if (description && !description->empty()) add_flag(words, "--description", description);
    add_priority(words, issue.priority);
    add_flag(words, "--assignee", issue.assignee);
    add_flag(words, "--state", issue.state);
    add_list(words, "--labels", issue.labels);
    add_flag(words, "--project", issue.project);
    add_flag(words, "--cycle", issue.cycle);
    add_flag(words, "--due-date", issue.due_date);
    add_flag(words, "--parent", issue.parent);
    add_list(words, "--links", issue.links);
    return words;
}

Words update_issue_words(std::string_view id, const UpdateIssue& changes, const OptText& description) {
    Words words{"issue", "update", std::string(id)};
    add_flag(words, "--title", changes.title);
    add_flag(words, "--state", changes.state);
    add_flag(words, "--assignee", changes.assignee);
    add_priority(words, changes.priority);
    add_flag(words, "--description", description);
    add_list(words, "--add-labels", changes.add_labels);
    add_list(words, "--remove-labels", changes.remove_labels);
    // Present but empty replaces the labels with none, so it is sent.
    if (changes.labels) add_flag(words, "--labels", unitext::join(*changes.labels, ","));
    add_flag(words, "--project", changes.project);
    add_flag(words, "--cycle", changes.cycle);
    add_flag(words, "--due-date", changes.due_date);
    if (changes.estimate) add_flag(words, "--estimate", estimate_word(*changes.estimate));
    add_flag(words, "--duplicate-of", changes.duplicate_of);
    add_flag(words, "--parent", changes.parent);
    add_list(words, "--links", changes.links);
    add_flag(words, "--delegate", changes.delegate);
    return words;
}

Words delete_issue_words(std::string_view id, bool archive, bool permanent) {
    Words words{"issue", "delete", std::string(id)};
    add_switch(words, "--archive", archive);
    add_switch(words, "--permanent", permanent);
    return words;
}

std::string estimate_word(double estimate) {
    if (std::isnan(estimate)) return "NaN";
    if (std::isinf(estimate)) return estimate < 0 ? "-inf" : "inf";
    // Fixed notation at its shortest round-trip length: no exponent, and no
    // fraction for a whole number. The widest, the smallest subnormal, needs
    // 327 characters.
    char text[400];
    const auto done = std::to_chars(std::begin(text), std::end(text), estimate, std::chars_format::fixed);
    return std::string(text, done.ptr);
}

Issue issue_from_lc_value(Json value) {
    const strictjson::ReleaseOnExit release_value(value);
    // lc's own shape never carries the id where the record wants it.
    return read_record(value, records::decode_issue, [](const Json& v) {
        Issue issue = records::issue_from_node(v);
        issue.id.clear();
        return issue;
    });
}

IssueDetail issue_detail_from_lc_value(Json value, std::string_view id) {
    const strictjson::ReleaseOnExit release_value(value);
    if (auto strict = records::decode_issue_detail(value)) return std::move(*strict);
    IssueDetail detail = records::issue_detail_from_node(value, id);
    detail.id = id;
    return detail;
}

Comment comment_from_lc_value(const Json& value) {
    return records::comment_from_node(value, "");
}

Issue created_issue(const Json& answer, const NewIssue& request) {
    // lc's answer to a create may leave out what was just sent; the request
    // is the better source for those.
    Issue issue = records::issue_from_node(answer);
    issue.title = request.title;
    issue.priority = request.priority.value_or(0);
    issue.team_key = request.team;
    return issue;
}

Issue updated_issue(const Json& answer, std::string_view id) {
    return records::issue_from_node_for(answer, id);
}

// --- the operations ---------------------------------------------------------

namespace {

// The description to send: a file's text when the user typed "@" and its
// path, the value as it is otherwise.
Result<OptText> description_of(const OptText& description, ValueSource source) {
    if (!description) return OptText{};
    auto loaded = load_at_file(*description, source);
    if (!loaded) return std::unexpected(loaded.error());
    return OptText{std::move(*loaded)};
}

Result<Issue> update(const LcBackend& lc, const std::string& id, const UpdateIssue& changes,
                     ValueSource source) {
    auto description = description_of(changes.description, source);
    if (!description) return std::unexpected(description.error());
    auto answer = run_lc(lc, update_issue_words(id, changes, *description));
    if (!answer) return std::unexpected(answer.error());
    const strictjson::ReleaseOnExit release_answer(*answer);
    return updated_issue(*answer, id);
}

}  // namespace

Result<std::vector<Issue>> LcBackend::list_issues(const IssueListQuery& query) const {
    auto text = run_lc_text(*this, list_issues_words(query));
    if (!text) return std::unexpected(text.error());
    return within_memory([&]() -> Result<std::vector<Issue>> {
        if (auto issues = records::read_lc_issue_list(*text)) return *std::move(issues);
        auto answer = lc_answer(*text);
        if (!answer) return std::unexpected(answer.error());
        *text = std::string();
        std::vector<Issue> issues;
        auto nodes = list_nodes(std::move(*answer));
        const strictjson::ReleaseOnExit release_nodes(nodes);
        for (auto& node : nodes) issues.push_back(issue_from_lc_value(std::move(node)));
        return issues;
    });
}

Result<IssueDetail> LcBackend::get_issue(const std::string& id) const {
    auto answer = run_lc(*this, {"issue", "get", id});
    if (!answer) return std::unexpected(answer.error());
    IssueDetail detail = issue_detail_from_lc_value(std::move(*answer), id);
    // The comments always come from a run of their own, even when the issue
    // answer held some.
    auto comments = run_lc(*this, {"comment", "list", id});
    if (!comments) return std::unexpected(comments.error());
    detail.comments.clear();
    auto nodes = list_nodes(std::move(*comments));
    const strictjson::ReleaseOnExit release_nodes(nodes);
    for (const auto& node : nodes) detail.comments.push_back(comment_from_lc_value(node));
    return detail;
}

Result<Issue> LcBackend::create_issue(const NewIssue& issue) const {
    auto description = description_of(issue.description, ValueSource::CommandLine);
    if (!description) return std::unexpected(description.error());
    auto answer = run_lc(*this, create_issue_words(issue, *description));
    if (!answer) return std::unexpected(answer.error());
    const strictjson::ReleaseOnExit release_answer(*answer);
    return created_issue(*answer, issue);
}

Result<Issue> LcBackend::update_issue(const std::string& id, const UpdateIssue& changes) const {
    return update(*this, id, changes, ValueSource::CommandLine);
}

Result<void> LcBackend::delete_issue(const std::string& id, bool archive, bool permanent) const {
    // The answer says nothing we keep, but it must still be one JSON value:
    // an empty one means lc did not confirm the deletion.
    auto answer = run_lc(*this, delete_issue_words(id, archive, permanent));
    if (!answer) return std::unexpected(answer.error());
    strictjson::release(*answer);
    return {};
}

Result<std::vector<Issue>> LcBackend::batch_update_issues(std::vector<IssueChange> changes) const {
    // The pairs come from standard input, so a description there is sent as
    // it stands and never names a file to read. The first failure ends the
    // batch; the updates lc made before it stay made.
    std::vector<Issue> issues;
    for (const auto& [id, change] : changes) {
        auto issue = update(*this, id, change, ValueSource::StandardInput);
        if (!issue) return std::unexpected(issue.error());
        issues.push_back(std::move(*issue));
    }
    return issues;
}

}  // namespace vl::backend::lc
