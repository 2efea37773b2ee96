// Runs an outside program (lc, op) to its end with both output streams
// captured whole.
#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace vl::app {

enum class ChildStdin {
    Null,     // the child reads end of file at once
    Inherit,  // the child reads the program's own standard input
};

struct ChildResult {
    std::optional<int> exit_code;  // none when a signal ended the child
    int signal = 0;                // the ending signal, else 0
    std::string out;
    std::string err;

    bool succeeded() const { return exit_code == 0; }
};

struct SpawnError {
    // The start failed because no such program is on the search path; the
    // callers report that apart from any other failure.
    bool not_found = false;
    std::error_code error;

    std::string message() const { return error.message(); }
};

// Starts `program` (looked up on PATH) with `args` after it, the program's
// environment and working directory, and SIGPIPE at its default action even
// though this process ignores it. Both output pipes are drained together, so
// neither can fill up and stall the child; then the child is reaped. There
// is no time limit.
std::expected<ChildResult, SpawnError> run_child(std::string_view program, std::span<const std::string> args,
                                                 ChildStdin in = ChildStdin::Null);

}  // namespace vl::app
