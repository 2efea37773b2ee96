// The issue create, update, delete and batch.
#include "app/handlers.h"

namespace vl::app {

HandlerResult issue_create(const cli::IssueCreate&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

HandlerResult issue_update(const cli::IssueUpdate&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

HandlerResult issue_delete(const cli::IssueDelete&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

HandlerResult issue_batch(const cli::IssueBatch&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

}  // namespace vl::app
