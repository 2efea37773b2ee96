// The comment, label, cycle and document commands.
#include "app/handlers.h"

namespace vl::app {

HandlerResult cmd_comment(const cli::CommentCommands&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

HandlerResult cmd_label(const cli::LabelCommands&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

HandlerResult cmd_cycle(const cli::CycleCommands&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

HandlerResult cmd_document(const cli::DocumentCommands&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

}  // namespace vl::app
