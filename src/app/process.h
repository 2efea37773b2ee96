// The process-wide rules every command relies on: how the standard streams
// behave, what a broken pipe or a file too large does, and how the process
// ends.
#pragma once

namespace vl::app {

// Gives every standard descriptor that was left closed /dev/null, opened so
// that using it still fails; ignores SIGPIPE, so that a write into a closed
// pipe fails at the writer instead of killing the process, and SIGXFSZ, so
// that a write past the file-size limit fails as one onto a full disk does;
// makes the C library's standard output line-buffered even on a pipe and
// its standard error unbuffered; and makes a std::bad_alloc that no catch
// reaches (one thrown outside every command, or where unwinding cannot go
// on: in a destructor, or through a noexcept function) end the run as
// running out of memory does anywhere else: the io error's line on standard
// error, written without taking memory, and exit status 1 (standard
// output's partial last line goes out only if no other thread holds the
// stream: that end waits on no lock). Any other exception that no catch
// reaches still aborts; set up twice, the library's handler is still the
// one that does that. Runs before anything is opened or printed.
void setup_process();

// Flushes the C library's standard output, then ends the process at once
// with `status`, without unwinding or running destructors. A flush that
// fails does not change the status. Every end of the process goes through
// here; in a sanitizer build it checks for leaks first, and a leak ends the
// process with the leak checker's status instead.
[[noreturn]] void exit_process(int status);

}  // namespace vl::app
