// The issue list, get and mine.
#include "app/backend_factory.h"
#include "app/handlers.h"
#include "render/issue_output.h"

namespace vl::app {

namespace {

backend::IssueListQuery query_of(const cli::IssueList& c) {
    return backend::IssueListQuery{
        .team = c.team,
        .assignee = c.assignee,
        .state = c.state,
        .exclude_state = c.exclude_state,
        .labels = c.label,
        .project = c.project,
        .cycle = c.cycle,
        .search = c.search,
        .order_by = c.order_by,
        .include_archived = c.include_archived,
        .show_completed = c.show_completed,
        .created_after = c.created_after,
        .created_before = c.created_before,
        .updated_after = c.updated_after,
        .updated_before = c.updated_before,
        .completed_after = c.completed_after,
        .completed_before = c.completed_before,
        .due_date = c.due_date,
        .due_date_after = c.due_date_after,
        .due_date_before = c.due_date_before,
        .limit = c.limit,
    };
}

HandlerResult list(const backend::IssueListQuery& query, const RunSettings& run) {
    auto backend = make_backend(run.backend, run.profile);
    if (!backend) return std::unexpected(backend.error());
    auto issues = (*backend)->list_issues(query);
    if (!issues) return std::unexpected(issues.error());
    return CommandOutput{render::render_issues(*issues, run.format)};
}

}  // namespace

HandlerResult issue_list(const cli::IssueList& command, const RunSettings& run) {
    return list(query_of(command), run);
}

HandlerResult issue_mine(const cli::IssueMine& command, const RunSettings& run) {
    backend::IssueListQuery query;
    query.assignee = "me";
    query.limit = command.limit;
    return list(query, run);
}

// Each detail is written as soon as it is fetched, so that the ones before
// a failing id stay on standard output.
HandlerResult issue_get(const cli::IssueGet& command, const RunSettings& run) {
    auto backend = make_backend(run.backend, run.profile);
    if (!backend) return std::unexpected(backend.error());
    for (const std::string& id : command.ids) {
        auto detail = (*backend)->get_issue(id);
        if (!detail) return std::unexpected(detail.error());
        write_out(render::render_issue_detail(*detail, run.format));
    }
    return CommandOutput{};
}

}  // namespace vl::app
