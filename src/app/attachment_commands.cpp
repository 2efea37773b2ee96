// The attachment add, list and delete; upload runs lc on its own.
#include "app/backend_call.h"

namespace vl::app {

using backend::Backend;

HandlerResult handle(const cli::AttachmentCommands& command, const RunSettings& run) {
    return std::visit(Overloaded{
                          [&](const cli::AttachmentAdd& sub) {
                              return with_backend(run, [&](const Backend& backend) {
                                  return created(backend.add_attachment(sub));
                              });
                          },
                          [&](const cli::AttachmentList& sub) {
                              return with_backend(run, [&](const Backend& backend) {
                                  return listed(backend.list_attachments(sub.issue), run);
                              });
                          },
                          [&](const cli::AttachmentDelete& sub) {
                              return with_backend(run, [&](const Backend& backend) {
                                  return printed(backend.delete_attachment(sub.id),
                                                 [&] { return render::render_deleted(sub.id); });
                              });
                          },
                          // Upload builds the run's backend itself before lc runs, so that a
                          // missing key ends it as it ends every other sub-command.
                          [&](const cli::AttachmentUpload& sub) { return attachment_upload(sub, run); },
                      },
                      command);
}

}  // namespace vl::app
