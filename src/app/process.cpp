#include "app/process.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace vl::app {

void setup_process() {
    std::signal(SIGPIPE, SIG_IGN);
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

void exit_process(int status) {
    std::fflush(stdout);
    std::_Exit(status);
}

}  // namespace vl::app
