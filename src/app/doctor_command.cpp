// The doctor run and doctor eval.
#include "app/handlers.h"

namespace vl::app {

HandlerResult cmd_doctor(const cli::DoctorCommands&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

}  // namespace vl::app
