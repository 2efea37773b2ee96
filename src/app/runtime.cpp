#include "app/runtime.h"

#include <cstdio>

#include "app/process.h"

namespace vl::app {

std::expected<void, StartupError> global_startup() {
    // Nothing that every command needs is costly or can fail yet.
    return {};
}

std::string runtime_failure_message(const StartupError& error) {
    return "error: Failed building the Runtime: " + error.cause + "\n";
}

void start_process(int argc, char** argv, StartupStep startup, ProcessMain run) {
    setup_process();
    if (auto ready = startup(); !ready) {
        std::fputs(runtime_failure_message(ready.error()).c_str(), stderr);
        exit_process(kRuntimeFailureStatus);
    }
    run(argc, argv);
    // A run that forgot to end the process still ends it the one way.
    exit_process(0);
}

}  // namespace vl::app
