// The attachment upload, relayed from lc.
#include "app/handlers.h"

namespace vl::app {

HandlerResult attachment_upload(const cli::AttachmentUpload&, const RunSettings&) {
    return CommandOutput{"", "error: subcommand not yet implemented\n", 2};
}

}  // namespace vl::app
