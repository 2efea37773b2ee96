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

// Each detail is printed as soon as it is fetched, so that the ones before
// a failing id stay on standard output. The table and markdown forms end
// without a line break; one goes between two of them, so that the next
// detail's heading or list item starts a line of its own.
HandlerResult handle_issue(const cli::IssueGet& command, const RunSettings& run) {
    return with_backend(run, [&](const backend::Backend& backend) -> HandlerResult {
        bool line_open = false;
        for (const std::string& id : command.ids) {
            auto detail = backend.get_issue(id);
            if (!detail) return std::unexpected(detail.error());
            if (line_open) run.print("\n");
            const std::string text = render::render_issue_detail(*detail, run.format);
            run.print(text);
            line_open = !text.empty() && !text.ends_with('\n');
        }
        return CommandOutput{};
    });
}

}  // namespace vl::app
