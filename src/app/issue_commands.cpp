// The issue group: one handler a sub-command.
#include <variant>

#include "app/handlers.h"

namespace vl::app {

HandlerResult handle(const cli::IssueCommands& command, const RunSettings& run) {
    return std::visit([&](const auto& chosen) { return handle_issue(chosen, run); }, command);
}

}  // namespace vl::app
