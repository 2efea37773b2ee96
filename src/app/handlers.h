// The handlers of the commands that talk to Linear. Each builds its
// backend, carries out its command and hands back what to print, or the
// first backend error.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "app/output.h"
#include "cli/commands.h"
#include "records/backend_error.h"

namespace vl::app {

// What every command may read of the run besides its own arguments.
struct RunSettings {
    cli::OutputFormat format;
    const std::optional<std::string>& profile;  // the global --profile
    std::string_view backend;                   // the backend name, not yet checked
};

using HandlerResult = std::expected<CommandOutput, records::BackendError>;

HandlerResult cmd_issue(const cli::IssueCommands& command, const RunSettings& run);
HandlerResult cmd_comment(const cli::CommentCommands& command, const RunSettings& run);
HandlerResult cmd_project(const cli::ProjectCommands& command, const RunSettings& run);
HandlerResult cmd_team(const cli::TeamCommands& command, const RunSettings& run);
HandlerResult cmd_user(const cli::UserCommands& command, const RunSettings& run);
HandlerResult cmd_label(const cli::LabelCommands& command, const RunSettings& run);
HandlerResult cmd_cycle(const cli::CycleCommands& command, const RunSettings& run);
HandlerResult cmd_document(const cli::DocumentCommands& command, const RunSettings& run);
HandlerResult cmd_attachment(const cli::AttachmentCommands& command, const RunSettings& run);
HandlerResult cmd_status(const cli::StatusCommands& command, const RunSettings& run);
HandlerResult cmd_doctor(const cli::DoctorCommands& command, const RunSettings& run);

// The issue sub-commands, split by what they do to Linear.
HandlerResult issue_list(const cli::IssueList& command, const RunSettings& run);
HandlerResult issue_get(const cli::IssueGet& command, const RunSettings& run);
HandlerResult issue_mine(const cli::IssueMine& command, const RunSettings& run);
HandlerResult issue_create(const cli::IssueCreate& command, const RunSettings& run);
HandlerResult issue_update(const cli::IssueUpdate& command, const RunSettings& run);
HandlerResult issue_delete(const cli::IssueDelete& command, const RunSettings& run);
HandlerResult issue_batch(const cli::IssueBatch& command, const RunSettings& run);

// Attachment upload runs lc itself, under either backend.
HandlerResult attachment_upload(const cli::AttachmentUpload& command, const RunSettings& run);

}  // namespace vl::app
