// The project and status commands.
#include "app/handlers.h"

namespace vl::app {

HandlerResult cmd_project(const cli::ProjectCommands&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

HandlerResult cmd_status(const cli::StatusCommands&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

}  // namespace vl::app
