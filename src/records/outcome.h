// How a command ends: what it prints and the process's exit status. The
// statuses are one table, shared with BackendError's variants, so that a
// status means the same whoever decides it.
#pragma once

#include <string>
#include <string_view>

#include "records/backend_error.h"

namespace vl::records {

namespace exit_status {
inline constexpr int kSuccess = 0;
// A command that ran and failed: lc failed or is missing, an I/O error, a
// registry that could not be saved, a name that is not there.
inline constexpr int kFailure = 1;
// Words, arguments or input that were refused; also errors in what Linear
// or lc answered.
inline constexpr int kUsage = 2;
inline constexpr int kNotFound = 4;
inline constexpr int kAuthMissing = 5;
// A backend that could not do what was asked: unknown, unreachable, refused.
inline constexpr int kUnavailable = 6;
inline constexpr int kRateLimited = 7;
// The runtime could not be built before any command ran.
inline constexpr int kRuntime = 101;
}  // namespace exit_status

// What a command hands back to the run sequence, which writes `out` to
// standard output and `err` to standard error, then ends the process with
// `status`. Commands never end the process themselves.
struct CommandOutcome {
    std::string out{};
    std::string err{};
    int status = exit_status::kSuccess;
    bool operator==(const CommandOutcome&) const = default;
};

// A refusal: one line on standard error and its status.
inline CommandOutcome refusal(int status, std::string line) {
    return CommandOutcome{{}, std::move(line) + "\n", status};
}

// How a command that failed with `error` ends: "error: {message}" on
// standard error and the variant's status. A line too long for the memory
// left (a text from outside, escaped, is several times its size) is the
// system's out-of-memory error instead, as for any command that runs out.
CommandOutcome outcome_of(const BackendError& error);

// That error's line, the one Io::from_errno(ENOMEM) gives, for the places
// that must not build it from the memory that ran out: an error line that
// did not fit, and the end of a run that ran out where no catch reached.
inline constexpr std::string_view kOutOfMemoryLine =
    "error: io error: Cannot allocate memory (os error 12)\n";

}  // namespace vl::records
