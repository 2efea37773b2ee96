// Process entry of the program.
#pragma once

namespace vl::app {

// Runs the whole program for one invocation and never returns: every exit
// flushes standard output and ends the process with the run's status.
[[noreturn]] int run_process(int argc, char** argv);

}  // namespace vl::app
