// The issue list, get and mine.
#include "app/backend_call.h"
#include "render/issue_output.h"

namespace vl::app {

namespace {

HandlerResult list(const backend::IssueListQuery& query, const RunSettings& run) {
    return with_backend(run, [&](const backend::Backend& backend) {
        return printed(backend.list_issues(query), [&](const std::vector<records::Issue>& issues) {
            return render::render_issues(issues, run.format);
        });
    });
}

}  // namespace

HandlerResult handle_issue(const cli::IssueList& command, const RunSettings& run) {
    return list(command, run);
}

HandlerResult handle_issue(const cli::IssueMine& command, const RunSettings& run) {
    backend::IssueListQuery query;
    query.assignee = "me";
    query.limit = command.limit;
    return list(query, run);
}

// Each detail is written as soon as it is fetched, so that the ones before
// a failing id stay on standard output.
HandlerResult handle_issue(const cli::IssueGet& command, const RunSettings& run) {
    return with_backend(run, [&](const backend::Backend& backend) -> HandlerResult {
        for (const std::string& id : command.ids) {
            auto detail = backend.get_issue(id);
            if (!detail) return std::unexpected(detail.error());
            write_out(render::render_issue_detail(*detail, run.format));
        }
        return CommandOutput{};
    });
}

}  // namespace vl::app
