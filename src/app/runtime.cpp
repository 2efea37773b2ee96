#include "app/runtime.h"

#include <cstdio>
#include <optional>

#include "app/process.h"

namespace vl::app {

std::expected<void, StartupError> global_startup() {
    // Nothing that every command needs is costly or can fail yet; the HTTP
    // library waits for `http_runtime`.
    return {};
}

std::string runtime_failure_message(const StartupError& error) {
    return "error: Failed building the Runtime: " + error.cause + "\n";
}

void fail_startup(const StartupError& error) {
    std::fputs(runtime_failure_message(error).c_str(), stderr);
    exit_process(kRuntimeFailureStatus);
}

void start_process(int argc, char** argv, StartupStep startup, ProcessMain run) {
    setup_process();
    if (auto ready = startup(); !ready) fail_startup(ready.error());
    run(argc, argv);
    // A run that forgot to end the process still ends it the one way.
    exit_process(0);
}

const backend::graphql::CurlApi& http_runtime(std::string_view library) {
    static std::optional<backend::graphql::CurlApi> loaded;
    if (!loaded) {
        auto api = backend::graphql::load_curl_api(library);
        if (!api) fail_startup(StartupError{std::move(api.error())});
        loaded = *api;
    }
    return *loaded;
}

}  // namespace vl::app
