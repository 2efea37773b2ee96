// Carries out the one parsed command of a run.
#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/output.h"
#include "cli/commands.h"
#include "cmdline/command.h"
#include "records/backend_error.h"

namespace vl::app {

// What every command may read of the run besides its own arguments.
struct RunSettings {
    cli::OutputFormat format;                   // settled: never unset
    const std::optional<std::string>& profile;  // the global --profile
    std::string_view backend;                   // the backend name, not yet checked
    // The process's words as it was started with them, before any rewriting:
    // the program name or path first, or nothing at all for an empty list.
    std::span<const std::string> argv;
    // Where a command whose output comes in parts puts each part as soon as
    // it has it; every other command hands its text back.
    const OutputSink& print;
};

using DispatchResult = std::expected<CommandOutput, records::BackendError>;

// Runs `command` with the run's settings and the command tree the words were
// parsed against. Prints nothing itself: hands back what the command prints
// and its status, or the first backend error, for the run sequence to report.
DispatchResult dispatch(const cli::Commands& command, const RunSettings& run,
                        const cmdline::Command& definition);

}  // namespace vl::app
