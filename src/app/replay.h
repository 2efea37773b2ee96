// Replay records: after an issue create or update, a small JSON file under
// $HOME/.vorrel-linear/replay/{day}/ that says what was run, so that a
// later run can repeat it. Writing one is best effort; the command that
// asks for it never reports the outcome.
#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/backend_error.h"

namespace vl::app {

using ReplayClock = std::chrono::sys_time<std::chrono::nanoseconds>;

// What one record says about its command.
struct ReplayCommand {
    std::string_view group;   // "issue"
    std::string_view action;  // "create" or "update"
    std::string_view target;  // the issue the command changed
    std::string_view backend;
    std::span<const std::string> argv;  // the process's words, program name first
};

// The record id: Unix seconds immediately followed by the milliseconds,
// neither padded ("17000000007" for 7 ms).
std::string replay_id(ReplayClock at);
// The UTC date, "2025-03-07": the record's folder.
std::string replay_day(ReplayClock at);
// RFC 3339 in UTC with the offset "+00:00", and a fraction only when the
// instant has one (3, 6 or 9 digits, the fewest that hold it).
std::string replay_created_at(ReplayClock at);

// The file's whole text: pretty JSON, no final line break.
std::string replay_record_text(const ReplayCommand& command, ReplayClock at);

// Writes the record for `at` below `home`, creating the folders 0700 and the
// file 0600. A record never replaces another: when {id}.json is taken, the
// first free {id}-{n}.json holds it. Returns the record id.
std::expected<std::string, records::Io> write_replay_record_at(const ReplayCommand& command, ReplayClock at,
                                                               const std::optional<std::string>& home);

// The same for now, below $HOME; without HOME nothing is written.
std::expected<std::string, records::Io> write_replay_record(const ReplayCommand& command);

}  // namespace vl::app
