// Start-up of the process: the process-wide rules, then the libraries'
// global initialisation, then the run itself.
#pragma once

#include <expected>
#include <string>

namespace vl::app {

// The exit status when the process cannot be made ready to run a command.
inline constexpr int kRuntimeFailureStatus = 101;

struct StartupError {
    std::string cause;
};

using StartupStep = std::expected<void, StartupError> (*)();

// The run of one invocation; it ends the process itself.
using ProcessMain = void (*)(int argc, char** argv);

// The global initialisation that must happen once, before any thread or
// connection exists: libcurl's.
std::expected<void, StartupError> global_startup();

// "error: Failed building the Runtime: {cause}" and a newline.
std::string runtime_failure_message(const StartupError& error);

// Sets the process up, runs `startup` and then `run`. A failed start-up
// prints its message to standard error and ends the process with status 101
// before `run` is called. Production passes `global_startup`; tests pass a
// failing step, which is the only way to reach that path on purpose.
[[noreturn]] void start_process(int argc, char** argv, StartupStep startup, ProcessMain run);

}  // namespace vl::app
