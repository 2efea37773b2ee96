// The issue group: one handler a sub-command.
#include <variant>

#include "app/handlers.h"

namespace vl::app {

HandlerResult cmd_issue(const cli::IssueCommands& command, const RunSettings& run) {
    return std::visit(
        [&](const auto& chosen) -> HandlerResult {
            using C = std::decay_t<decltype(chosen)>;
            if constexpr (std::is_same_v<C, cli::IssueList>) return issue_list(chosen, run);
            else if constexpr (std::is_same_v<C, cli::IssueGet>) return issue_get(chosen, run);
            else if constexpr (std::is_same_v<C, cli::IssueCreate>) return issue_create(chosen, run);
            else if constexpr (std::is_same_v<C, cli::IssueUpdate>) return issue_update(chosen, run);
            else if constexpr (std::is_same_v<C, cli::IssueDelete>) return issue_delete(chosen, run);
            else if constexpr (std::is_same_v<C, cli::IssueBatch>) return issue_batch(chosen, run);
            else return issue_mine(chosen, run);
        },
        command);
}

}  // namespace vl::app
