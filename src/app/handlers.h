// The handlers of the commands that talk to Linear. Each builds its
// backend, carries out its command and hands back what to print, or the
// first backend error.
#pragma once

#include "app/dispatch.h"
#include "cli/commands.h"

namespace vl::app {

using HandlerResult = DispatchResult;

// One handler a group, overloaded on the group's choice: the dispatcher
// finds a group's handler by its type.
HandlerResult handle(const cli::IssueCommands& command, const RunSettings& run);
HandlerResult handle(const cli::CommentCommands& command, const RunSettings& run);
HandlerResult handle(const cli::ProjectCommands& command, const RunSettings& run);
HandlerResult handle(const cli::TeamCommands& command, const RunSettings& run);
HandlerResult handle(const cli::UserCommands& command, const RunSettings& run);
HandlerResult handle(const cli::LabelCommands& command, const RunSettings& run);
HandlerResult handle(const cli::CycleCommands& command, const RunSettings& run);
HandlerResult handle(const cli::DocumentCommands& command, const RunSettings& run);
HandlerResult handle(const cli::AttachmentCommands& command, const RunSettings& run);
HandlerResult handle(const cli::StatusCommands& command, const RunSettings& run);
HandlerResult handle(const cli::DoctorCommands& command, const RunSettings& run);

// The issue sub-commands, split by what they do to Linear.
HandlerResult handle_issue(const cli::IssueList& command, const RunSettings& run);
HandlerResult handle_issue(const cli::IssueGet& command, const RunSettings& run);
HandlerResult handle_issue(const cli::IssueMine& command, const RunSettings& run);
HandlerResult handle_issue(const cli::IssueCreate& command, const RunSettings& run);
HandlerResult handle_issue(const cli::IssueUpdate& command, const RunSettings& run);
HandlerResult handle_issue(const cli::IssueDelete& command, const RunSettings& run);
HandlerResult handle_issue(const cli::IssueBatch& command, const RunSettings& run);

// Attachment upload runs lc itself, under either backend.
HandlerResult attachment_upload(const cli::AttachmentUpload& command, const RunSettings& run);

}  // namespace vl::app
