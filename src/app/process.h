// The process-wide rules every command relies on: how the standard streams
// behave, what a broken pipe does, and how the process ends.
#pragma once

namespace vl::app {

// Ignores SIGPIPE, so that a write into a closed pipe fails at the writer
// instead of killing the process; makes standard output line-buffered even
// on a pipe and standard error unbuffered. Runs before anything is printed.
void setup_process();

// Flushes standard output, then ends the process at once with `status`,
// without unwinding or running destructors. A flush that fails (a closed
// pipe, a full disk) does not change the status. Every end of the process
// goes through here.
[[noreturn]] void exit_process(int status);

}  // namespace vl::app
