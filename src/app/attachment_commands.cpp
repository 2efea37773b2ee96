// The attachment add, list and delete.
#include "app/handlers.h"

namespace vl::app {

HandlerResult cmd_attachment(const cli::AttachmentCommands&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

}  // namespace vl::app
