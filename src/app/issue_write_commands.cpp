// The issue create, update, delete and batch.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "app/backend_call.h"
#include "app/replay.h"
#include "fileio/unique_fd.h"
#include "records/batch.h"
#include "render/issue_output.h"
#include "render/json_text.h"
#include "render/record_output.h"
#include "strictjson/found.h"
#include "unitext/join.h"
#include "unitext/text.h"

namespace vl::app {

namespace {

using records::OptText;

// The pieces of a comma list, each as typed: no trimming, empty pieces kept.
std::optional<std::vector<std::string>> split_csv_option(const OptText& value) {
    if (!value) return std::nullopt;
    std::vector<std::string> pieces;
    std::string_view rest = *value;
    for (;;) {
        const auto comma = rest.find(',');
        pieces.emplace_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) return pieces;
        rest.remove_prefix(comma + 1);
    }
}

std::vector<std::string> csv_list(const OptText& value) {
    return split_csv_option(value).value_or(std::vector<std::string>{});
}

std::optional<std::int32_t> widened(std::optional<std::uint8_t> priority) {
    if (!priority) return std::nullopt;
    return static_cast<std::int32_t>(*priority);
}

backend::NewIssue new_issue_of(const cli::IssueCreate& c) {
    return backend::NewIssue{.team = c.team,
                             .title = c.title,
                             .description = c.description,
                             .priority = widened(c.priority),
                             .assignee = c.assignee,
                             .state = c.state,
                             .labels = csv_list(c.labels),
                             .project = c.project,
                             .cycle = c.cycle,
                             .due_date = c.due_date,
                             .parent = c.parent,
                             .links = csv_list(c.links)};
}

records::UpdateIssue update_of(const cli::IssueUpdate& c) {
    return records::UpdateIssue{.title = c.title,
                                .state = c.state,
                                .assignee = c.assignee,
                                .priority = widened(c.priority),
                                .description = c.description,
                                .add_labels = csv_list(c.add_labels),
                                .remove_labels = csv_list(c.remove_labels),
                                .labels = split_csv_option(c.labels),
                                .project = c.project,
                                .cycle = c.cycle,
                                .due_date = c.due_date,
                                .estimate = c.estimate,
                                .duplicate_of = c.duplicate_of,
                                .parent = c.parent,
                                .links = csv_list(c.links),
                                .delegate = c.delegate};
}

// "state is 'Backlog', not in [\"Started\", \"Done\"]", the allowed states
// quoted the way a debugger shows strings, so that stray spaces and control
// characters stand out. The state is Linear's or lc's text, whose control
// characters are escaped so that they cannot steer the terminal.
std::string guard_refusal(std::string_view state, const std::vector<std::string>& allowed) {
    std::vector<std::string> quoted;
    for (const std::string& name : allowed) quoted.push_back(strictjson::quote_string(name));
    return "state is '" + unitext::escape_controls(state) + "', not in [" + unitext::join(quoted, ", ") + "]";
}

// Best effort: a record that cannot be written changes nothing of the
// command's outcome, so nothing of it is reported. Memory that runs out
// while the record is made is one more such failure: the change is done by
// then, and reporting it as failed would have it made again.
void leave_replay_record(std::string_view action, std::string_view target, const RunSettings& run) {
    try {
        (void)write_replay_record(ReplayCommand{"issue", action, target, run.backend, run.argv});
    } catch (const std::bad_alloc&) {
    }
}

// Standard input as it comes, so that lines typed on a terminal are taken
// one by one; a read error is the batch's error, never its end.
std::expected<std::size_t, std::error_code> read_standard_input(std::span<char> buffer) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return std::unexpected(fileio::last_error());
    }
}

}  // namespace

HandlerResult handle_issue(const cli::IssueCreate& command, const RunSettings& run) {
    return with_backend(run, [&](const backend::Backend& backend) -> HandlerResult {
        auto created = backend.create_issue(new_issue_of(command));
        if (!created) return std::unexpected(created.error());
        leave_replay_record("create", created->identifier, run);
        return CommandOutput{"created: " + render::pretty_record_line(*created)};
    });
}

HandlerResult handle_issue(const cli::IssueUpdate& command, const RunSettings& run) {
    return with_backend(run, [&](const backend::Backend& backend) -> HandlerResult {
        // The guard reads the state first; it can change before the update
        // lands, which the guard does not try to prevent.
        if (!command.if_current.empty()) {
            auto current = backend.get_issue(command.id);
            if (!current) return std::unexpected(current.error());
            const std::string state = current->state_name.value_or("");
            if (std::ranges::find(command.if_current, state) == command.if_current.end()) {
                return records::refusal(
                    records::exit_status::kUsage,
                    "guard: aborting update: " + guard_refusal(state, command.if_current));
            }
        }
        auto updated = backend.update_issue(command.id, update_of(command));
        if (!updated) return std::unexpected(updated.error());
        leave_replay_record("update", command.id, run);
        return CommandOutput{"updated: " + render::pretty_record_line(*updated)};
    });
}

HandlerResult handle_issue(const cli::IssueDelete& command, const RunSettings& run) {
    return with_backend(run, [&](const backend::Backend& backend) {
        return printed(backend.delete_issue(command.id, command.archive, command.permanent),
                       [&] { return render::render_deleted(command.id); });
    });
}

// The whole input is read and checked before the first update is sent, so
// that a bad line anywhere changes no issue.
HandlerResult handle_issue(const cli::IssueBatch&, const RunSettings& run) {
    return with_backend(run, [&](const backend::Backend& backend) -> HandlerResult {
        auto batch = records::read_update_batch(read_standard_input);
        if (!batch) return std::unexpected(batch.error());
        return printed(backend.batch_update_issues(*std::move(batch)),
                       [&](const std::vector<records::Issue>& updated) {
                           return render::render_issues(updated, run.format);
                       });
    });
}

}  // namespace vl::app
