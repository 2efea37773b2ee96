// Carries out the one parsed command of a run.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "records/backend_error.h"

namespace vl::app {

using DispatchResult = std::expected<void, records::BackendError>;

// Runs `command` with the run's settled output format, the global --profile
// value and the backend name (not yet checked). Prints the command's output;
// hands back success or the first backend error for the caller to report.
// Refusals at the level of usage, and commands that decide their own
// status, print their message and end the process here.
DispatchResult dispatch(const cli::Commands& command, cli::OutputFormat format,
                        const std::optional<std::string>& profile, std::string_view backend);

}  // namespace vl::app
