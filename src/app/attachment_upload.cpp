// The attachment upload, relayed from lc.
#include "app/backend_factory.h"
#include "app/handlers.h"
#include "backend/lc/lc_backend.h"
#include "unitext/text.h"

namespace vl::app {

namespace {

// The upload's words, values exactly as typed: lc reads the file itself.
std::vector<std::string> upload_words(const cli::AttachmentUpload& command) {
    std::vector<std::string> words{"attachment", "upload", "--issue", command.issue, "--file", command.file};
    backend::lc::add_flag(words, "--title", command.title);
    backend::lc::add_flag(words, "--subtitle", command.subtitle);
    backend::lc::add_flag(words, "--description", command.description);
    backend::lc::add_flag(words, "--icon-url", command.icon_url);
    backend::lc::add_flag(words, "--metadata", command.metadata);
    backend::lc::add_switch(words, "--open", command.open);
    return words;
}

}  // namespace

HandlerResult attachment_upload(const cli::AttachmentUpload& command, const RunSettings& run) {
    // Like every attachment command, upload needs a backend that can be
    // built, although it never uses it.
    auto backend = make_backend(run.backend, run.profile);
    if (!backend) return std::unexpected(backend.error());

    // The chosen profile goes to lc as in every other lc run, so that the
    // file lands in the account the user picked.
    process::Command lc = backend::lc::lc_command(backend::lc::LcBackend(run.profile), upload_words(command));
    if (run.format == cli::OutputFormat::Json || run.format == cli::OutputFormat::Ndjson) {
        lc.args.emplace_back("--json");
    }
    // lc may ask the user something while it uploads.
    lc.stdin_mode = process::Stdin::Inherit;

    const auto outcome = process::run(lc);
    if (!outcome) {
        return std::unexpected(records::Unavailable{
            "failed to run lc: " + records::Io::from_errno(outcome.error().error.value()).detail});
    }
    if (!outcome->succeeded()) {
        return std::unexpected(
            records::Unavailable{"lc attachment upload failed: " +
                                 unitext::escape_controls(unitext::to_valid_utf8(outcome->err))});
    }
    return CommandOutput{unitext::to_valid_utf8(outcome->out), "", records::exit_status::kSuccess};
}

}  // namespace vl::app
