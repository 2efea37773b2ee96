#include "app/run.h"

#include <cstdio>
#include <cstdlib>

namespace vl::app {

// Placeholder until the command line lands: prints the version.
int run_process(int, char**) {
    std::fputs("vorrel-linear 0.2.0\n", stdout);
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace vl::app
