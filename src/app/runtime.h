// Start-up of the process: the process-wide rules, then the cheap global
// initialisation, then the run itself.
#pragma once

#include <expected>
#include <string>

#include "records/outcome.h"

namespace vl::app {

// The exit status when the process cannot be made ready to run a command.
inline constexpr int kRuntimeFailureStatus = records::exit_status::kRuntime;

struct StartupError {
    std::string cause;
};

using StartupStep = std::expected<void, StartupError> (*)();

// The run of one invocation; it ends the process itself.
using ProcessMain = void (*)(int argc, char** argv);

// The global initialisation every run needs before its command. Costly
// set-up does not belong here: libcurl is loaded when the GraphQL backend is
// built, so the commands that never reach the network don't pay for it.
std::expected<void, StartupError> global_startup();

// "error: Failed building the Runtime: {cause}" and a newline.
std::string runtime_failure_message(const StartupError& error);

// Sets the process up, runs `startup` and then `run`. A failed start-up
// prints its message to standard error and ends the process with status 101
// before `run` is called. Production passes `global_startup`; tests pass a
// failing step, which is the only way to reach that path on purpose.
[[noreturn]] void start_process(int argc, char** argv, StartupStep startup, ProcessMain run);

}  // namespace vl::app
