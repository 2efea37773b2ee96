// The team and user commands.
#include "app/handlers.h"

namespace vl::app {

HandlerResult cmd_team(const cli::TeamCommands&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

HandlerResult cmd_user(const cli::UserCommands&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

}  // namespace vl::app
