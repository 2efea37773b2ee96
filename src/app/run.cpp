#include "app/run.h"

#include <cstdio>
#include <string_view>

#include "app/process.h"
#include "app/runtime.h"
#include "app/version.h"

namespace vl::app {

namespace {

// Until the command line is wired in, only the version command runs.
void run_invocation(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "version") {
        std::fputs(version_output().c_str(), stdout);
        exit_process(0);
    }
    std::fputs("error: subcommand not yet implemented\n", stderr);
    exit_process(2);
}

}  // namespace

int run_process(int argc, char** argv) {
    start_process(argc, argv, global_startup, run_invocation);
}

}  // namespace vl::app
