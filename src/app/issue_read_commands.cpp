// The issue list, get and mine.
#include "app/handlers.h"

namespace vl::app {

HandlerResult issue_list(const cli::IssueList&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

HandlerResult issue_get(const cli::IssueGet&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

HandlerResult issue_mine(const cli::IssueMine&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

}  // namespace vl::app
