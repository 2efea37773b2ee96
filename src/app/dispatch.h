// Carries out the one parsed command of a run.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "app/output.h"
#include "cli/commands.h"
#include "cmdline/command.h"
#include "records/backend_error.h"

namespace vl::app {

using DispatchResult = std::expected<CommandOutput, records::BackendError>;

// Runs `command` with the run's settled output format, the global --profile
// value, the backend name (not yet checked) and the command tree the words
// were parsed against. Prints nothing: hands back
// what the command prints and its status, or the first backend error, for
// the run sequence to report.
DispatchResult dispatch(const cli::Commands& command, cli::OutputFormat format,
                        const std::optional<std::string>& profile, std::string_view backend,
                        const cmdline::Command& definition);

}  // namespace vl::app
