/*
 * Hands global_startup and async_main to start_process, which never returns.
 */
#include "app/run.h"

#include "app/async_main.h"
#include "app/runtime.h"

namespace vl::app {

int run_process(int argc, char** argv) {
    start_process(argc, argv, global_startup, async_main);
}

}  // namespace vl::app
