// Black-box runs of the built program: given words, environment, standard
// input and, where it matters, a terminal; the exact standard output,
// standard error and exit status come back for comparison.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace vl::e2e {

struct Outcome {
    std::string out;
    std::string err;
    int status = 0;  // the exit code, or 128 + the signal that ended the program

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* os);

enum class Terminal {
    None,             // standard output and standard error are separate pipes
    Stdout,           // standard output is a terminal, standard error a pipe
    StdoutAndStderr,  // both on one terminal; everything arrives in `out`
};

// A temporary HOME, removed with everything in it at the end of the test.
// Its bin/ comes first on the PATH of every run, for fake outside tools.
class Sandbox {
  public:
    Sandbox();

    const std::filesystem::path& home() const { return home_.path(); }
    std::filesystem::path bin() const { return home_ / "bin"; }

    // Writes `content` to `relative` under HOME, creating directories on the
    // way, with the given permission bits.
    std::filesystem::path write(std::string_view relative, std::string_view content,
                                std::filesystem::perms perms = std::filesystem::perms(0644)) const;
    // An executable script named `name` in bin/.
    std::filesystem::path install_tool(std::string_view name, std::string_view script) const;
    // The file's content, or none when it can't be read.
    std::optional<std::string> read(std::string_view relative) const;
    // The folder of the replay records the runs left, and every file below
    // it (none when it is not there).
    std::filesystem::path replay_root() const { return home() / ".vorrel-linear" / "replay"; }
    std::vector<std::filesystem::path> replay_files() const;

  private:
    support::TempDir home_{"vorrel-linear-e2e"};
};

struct Invocation {
    std::vector<std::string> words{};
    // Changes to the environment: a value sets the variable, none removes
    // it. Every run starts from HOME (the sandbox), PATH (the sandbox's bin/,
    // then the system's) and the sanitizers' settings, nothing else.
    std::map<std::string, std::optional<std::string>> env{};
    std::string stdin_text{};
    Terminal terminal = Terminal::None;
    // Standard output is a pipe whose reader is gone before the program starts.
    bool closed_stdout = false;
    // The program's first argument; the binary's path when not given.
    std::optional<std::string> program_name{};
    // Start with no argument list at all (the kernel may supply an empty name).
    bool empty_argv = false;
    // Redirections of the standard streams as a shell writes them ("< /",
    // "> /dev/full", ">&-"), made by /bin/sh just before it becomes the
    // program. A redirected standard output is not captured.
    std::string redirect{};
    // The most address space the program may take, in KiB (as `ulimit -v`
    // sets it, just before the program starts); none leaves it as it is.
    // AddressSanitizer reserves far more than any such limit at its start.
    std::optional<std::size_t> address_space_kib{};
    // The largest file the program may write, in KiB (`ulimit -f`, just
    // before the program starts), as on a disk with that much room; none
    // leaves it as it is. A write past it fails with EFBIG, or ends a program
    // that does not ignore SIGXFSZ.
    std::optional<std::size_t> file_size_kib{};
};

// Runs the program built as VL_BINARY. A run that takes longer than half a
// minute is killed and comes back with status -1.
Outcome run(const Sandbox& sandbox, const Invocation& invocation);

// Runs the program with a terminal as its standard input: types `typed`,
// waits until the program has read all of it and waits in a read for more,
// then hangs the terminal up, as a closed terminal window or a dropped ssh
// connection does. Takes the words and the environment of `invocation`.
Outcome run_until_hang_up(const Sandbox& sandbox, const Invocation& invocation, std::string_view typed);

// Runs one command once in each of the five output formats and compares
// what it prints with the expected text kept beside the tests: `golden` +
// ".<format>", or `golden` alone for a command that prints alike in every
// format (both relative to tests/). `run_once` gets the words with
// "--format <format>" put first, since some commands take every word after
// their arguments as text, and sets up whatever the run needs.
void expect_in_every_format(const std::vector<std::string>& words, const std::string& golden, bool per_format,
                            const std::function<Outcome(const std::vector<std::string>&)>& run_once);

}  // namespace vl::e2e
