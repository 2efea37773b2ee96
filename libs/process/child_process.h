// Runs an outside program to its end with both output streams captured
// whole: the tools the program calls (lc, op) and the test harnesses that
// run programs of their own.
#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "fileio/unique_fd.h"

namespace process {

enum class Stdin {
    Null,     // the child reads end of file at once
    Inherit,  // the child reads this process's own standard input
    Text,     // the child reads `Command::input`, then end of file
};

enum class Stderr {
    Capture,  // a pipe of its own, read into `Outcome::err`
    Stdout,   // wherever standard output goes (2>&1); `err` stays empty
};

// Every member has a default, so a designated initializer may name only
// the ones it sets.
struct Command {
    // Looked up on this process's PATH unless it holds a slash.
    std::string program{};
    // The words after the program name; the child's argv[0] is `program`.
    std::vector<std::string> args{};
    // The child's whole argument list, its own name included, in place of
    // `program` and `args`; it may be empty.
    std::optional<std::vector<std::string>> argv{};
    // "NAME=value" entries replacing the whole environment; none inherits it.
    std::optional<std::vector<std::string>> environment{};
    // The child's working folder; none inherits it. A relative `program`
    // with a slash is taken from there.
    std::optional<std::string> working_directory{};
    Stdin stdin_mode = Stdin::Null;
    // What the child reads under Stdin::Text, however long: it does not
    // pass through a pipe that could fill up.
    std::string input{};
    Stderr stderr_mode = Stderr::Capture;
    // How long the child may run; none waits for as long as it takes. A
    // child that outlives it is killed together with everything it started
    // (it runs in a process group of its own then).
    std::optional<std::chrono::milliseconds> timeout{};
};

struct Outcome {
    std::optional<int> exit_code;  // none when a signal ended the child
    int signal = 0;                // the ending signal, else 0
    bool timed_out = false;        // killed when its time ran out
    std::string out;
    std::string err;

    bool succeeded() const { return exit_code == 0; }
};

struct SpawnError {
    // The start failed because no such program is on the search path; the
    // callers report that apart from any other failure.
    bool not_found = false;
    std::error_code error;

    std::string message() const { return error.message(); }
};

// Starts the command with SIGPIPE at its default action even though this
// process ignores it, and no signal blocked. Both output pipes are drained
// in one poll loop, so neither can fill up and stall the child while the
// other is read; then the child is reaped. When its output cannot be read
// or held (ENOMEM: memory ran out), the child is killed, and its group with
// it when it has one, then reaped; the failure is the error.
std::expected<Outcome, SpawnError> run(const Command& command);

// A channel of the caller's own for the child's standard output, in place
// of the pipe run() makes: a terminal, say, or a pipe nobody reads.
struct OutputChannel {
    // Read into `Outcome::out` until it ends: end of file, or EIO from a
    // terminal whose last writer has let go. None: nothing is read.
    fileio::UniqueFd own{};
    // Handed to the child as its standard output.
    fileio::UniqueFd child{};
};

// run(), with standard output on `output`; both its ends are closed by the
// time it returns.
std::expected<Outcome, SpawnError> run(const Command& command, OutputChannel output);

}  // namespace process
