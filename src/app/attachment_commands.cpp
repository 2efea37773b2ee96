// The attachment add, list and delete; upload runs lc on its own.
#include "app/backend_call.h"
#include "render/record_output.h"

namespace vl::app {

using backend::Backend;

HandlerResult cmd_attachment(const cli::AttachmentCommands& command, const RunSettings& run) {
    return std::visit(
        Overloaded{
            [&](const cli::AttachmentAdd& sub) {
                return with_backend(run, [&](const Backend& backend) {
                    const backend::NewAttachment attachment{.issue = sub.issue,
                                                            .url = sub.url,
                                                            .title = sub.title,
                                                            .subtitle = sub.subtitle,
                                                            .description = sub.description};
                    return printed(backend.add_attachment(attachment), [](const records::Attachment& made) {
                        return render::render_created(made);
                    });
                });
            },
            [&](const cli::AttachmentList& sub) {
                return with_backend(run, [&](const Backend& backend) {
                    return printed(backend.list_attachments(sub.issue), [&](const auto& attachments) {
                        return render::render_list(attachments, run.format);
                    });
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
