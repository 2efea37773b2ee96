/*
 * Runs the built program in a sandboxed HOME and returns its exact standard output, standard error
 * and exit status for tests to compare. environment builds the whole variable list each run gets.
 * run hands a Command and an output channel, a pipe pair or a raw terminal, to the child-process
 * library, and goes through /bin/sh when a redirection or ulimit is asked for. run_until_hang_up
 * forks and execs by hand so it can type into a terminal, watch the child in /proc and close the
 * terminal only once it is safe. expect_in_every_format repeats one run across five output formats
 * against golden fixtures.
 */
#include "e2e/harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "fileio/unique_fd.h"
#include "process/child_process.h"
#include "support/files.h"

namespace vl::e2e {

namespace fs = std::filesystem;

namespace {

// One limit serves both ways of running: run passes it as the Command timeout, and
// run_until_hang_up uses it as the deadline for the program to settle into a read.
constexpr auto kTimeLimit = std::chrono::seconds(30);

// Variables a sanitizer build needs to behave the same in the child.
constexpr std::array<const char*, 3> kPassedThrough = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};

// The read end becomes the channel's own side, kept by the harness, and the write end its child
// side; O_CLOEXEC keeps both out of any other process the test starts.
std::expected<process::OutputChannel, std::string> make_pipe() {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected("pipe failed");
    return process::OutputChannel{fileio::UniqueFd(fds[0]), fileio::UniqueFd(fds[1])};
}

// A terminal that passes bytes through unchanged, so that the output can be
// compared exactly (no "\r\n" for "\n"). The program has no use for one, so
// it is made here rather than by the child-process library.
std::expected<process::OutputChannel, std::string> make_terminal() {
    // The master is the harness's side and the slave the program's; 24 rows by 80 columns gives
    // the program a terminal size to query, and raw mode keeps "\n" from turning into "\r\n".
    int master = -1, slave = -1;
    termios raw{};
    ::cfmakeraw(&raw);
    winsize size{24, 80, 0, 0};
    if (::openpty(&master, &slave, nullptr, &raw, &size) != 0) return std::unexpected("openpty failed");
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    return process::OutputChannel{fileio::UniqueFd(master), fileio::UniqueFd(slave)};
}

// Builds the child's whole environment from nothing: HOME, PATH with the sandbox's bin/ first, any
// sanitizer settings set for the test itself, then the invocation's changes. The map lets a later
// write replace an earlier one, and an empty optional drops the variable, so env {"HOME": none}
// runs with no HOME at all. Entries come out as NAME=value, sorted by name.
std::vector<std::string> environment(const Sandbox& sandbox, const Invocation& invocation) {
    std::map<std::string, std::optional<std::string>> vars;
    vars["HOME"] = sandbox.home().string();
    vars["PATH"] = sandbox.bin().string() + ":/usr/local/bin:/usr/bin:/bin";
    for (const char* name : kPassedThrough) {
        if (const char* value = std::getenv(name)) vars[name] = value;
    }
    // Applied last, so a test can override or remove HOME, PATH or a sanitizer setting.
    for (const auto& [name, value] : invocation.env) vars[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : vars) {
        if (value) entries.push_back(name + "=" + *value);
    }
    return entries;
}

// Reads until end of file, which comes only once every writer of the pipe has closed it; a read
// interrupted by a signal is retried, and any other error ends the text with what arrived so far.
std::string read_to_end(const fileio::UniqueFd& fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd.get(), buffer, sizeof buffer)) != 0;) {
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    return text;
}

// Whether the process sits in a read of its standard input: the system call
// it waits in is read (0) on descriptor 0.
bool waits_in_stdin_read(pid_t pid) {
    // A missing or unreadable file, as when the process is already gone, reads as empty and so
    // counts as not waiting.
    return support::read_file("/proc/" + std::to_string(pid) + "/syscall").value_or("").starts_with("0 0x0 ");
}

}  // namespace

// Lets GoogleTest print both streams quoted, plus the status, when an Outcome comparison fails.
void PrintTo(const Outcome& outcome, std::ostream* os) {
    *os << "{out: " << testing::PrintToString(outcome.out) << ", err: " << testing::PrintToString(outcome.err)
        << ", status: " << outcome.status << "}";
}

// bin/ exists from the start, so the PATH entry names a real folder even before any tool is
// installed.
Sandbox::Sandbox() {
    fs::create_directory(bin());
}

fs::path Sandbox::write(std::string_view relative, std::string_view content, fs::perms perms) const {
    return home_.write(relative, content, perms);
}

fs::path Sandbox::install_tool(std::string_view name, std::string_view script) const {
    // Mode 0755 makes the script executable, so the program can find and run it on PATH.
    return write((fs::path("bin") / name).string(), script, fs::perms(0755));
}

std::optional<std::string> Sandbox::read(std::string_view relative) const {
    return support::read_file(home_ / relative);
}

std::vector<std::filesystem::path> Sandbox::replay_files() const {
    std::vector<std::filesystem::path> files;
    // Checked first because a recursive_directory_iterator on a missing folder throws.
    if (!std::filesystem::exists(replay_root())) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(replay_root())) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
}

Outcome run(const Sandbox& sandbox, const Invocation& invocation) {
    // Stays empty when empty_argv is set and no shell is needed, so the program starts with no
    // arguments at all.
    std::vector<std::string> argv;
    // The shell is used only for what needs it here: redirections and ulimit.
    const bool through_shell =
        !invocation.redirect.empty() || invocation.address_space_kib || invocation.file_size_kib;
    if (through_shell) {
        std::string limits;
        if (invocation.address_space_kib)
            limits += "ulimit -v " + std::to_string(*invocation.address_space_kib) + " && ";
        // The shell counts file sizes in blocks of 512 bytes.
        if (invocation.file_size_kib)
            limits += "ulimit -f " + std::to_string(*invocation.file_size_kib * 2) + " && ";
        // The shell applies the limits and redirections, then execs the program in its own place.
        // "$0" is VL_BINARY, the next argv entry, and the words follow as "$@", so they reach the
        // program unchanged. Example: address_space_kib 524288 and file_size_kib 4 give "ulimit -v
        // 524288 && ulimit -f 8 && exec ...".
        argv = {"sh", "-c", limits + "exec \"$0\" \"$@\" " + invocation.redirect, VL_BINARY};
        argv.insert(argv.end(), invocation.words.begin(), invocation.words.end());
    } else if (!invocation.empty_argv) {
        argv.push_back(invocation.program_name.value_or(VL_BINARY));
        argv.insert(argv.end(), invocation.words.begin(), invocation.words.end());
    }
    // Standard error is folded into standard output only for StdoutAndStderr; in the other modes
    // it is captured apart.
    const process::Command command{
        .program = through_shell ? "/bin/sh" : VL_BINARY,
        .argv = std::move(argv),
        .environment = environment(sandbox, invocation),
        .stdin_mode = process::Stdin::Text,
        .input = invocation.stdin_text,
        .stderr_mode = invocation.terminal == Terminal::StdoutAndStderr ? process::Stderr::Stdout
                                                                        : process::Stderr::Capture,
        .timeout = kTimeLimit,
    };
    // Both terminal modes use the same raw terminal; only Terminal::None gets a plain pipe.
    auto output = invocation.terminal == Terminal::None ? make_pipe() : make_terminal();
    // A harness failure comes back as status -1 with a "harness:" error, so the test's comparison
    // fails and shows the reason.
    if (!output) return {"", "harness: " + output.error(), -1};
    // Closing the harness's reading end before the start leaves the program writing to output
    // nobody reads.
    if (invocation.closed_stdout) output->own.reset();

    const auto ran = process::run(command, std::move(*output));
    if (!ran) return {"", std::string("cannot start ") + VL_BINARY + ": " + ran.error().message(), -1};
    // A timeout gives -1, a normal exit its code, and a signal 128 plus its number, so a program
    // ended by SIGKILL (9) gives 137.
    Outcome outcome{ran->out, ran->err, 0};
    if (ran->timed_out) {
        outcome.status = -1;
    } else if (ran->exit_code) {
        outcome.status = *ran->exit_code;
    } else {
        outcome.status = 128 + ran->signal;
    }
    return outcome;
}

// The terminal is built by hand here because the slave becomes standard input, not output;
// standard output and standard error are separate pipes.
Outcome run_until_hang_up(const Sandbox& sandbox, const Invocation& invocation, std::string_view typed) {
    int master = -1, slave = -1;
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) return {"", "harness: openpty failed", -1};
    fileio::UniqueFd terminal(master), line(slave);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    auto out = make_pipe(), err = make_pipe();
    if (!out || !err) return {"", "harness: pipe failed", -1};

    // Everything the child needs is made before the fork: a test process
    // has threads (the fake server), and the child may only call what is
    // safe between fork and exec.
    std::vector<std::string> words{VL_BINARY};
    words.insert(words.end(), invocation.words.begin(), invocation.words.end());
    const std::vector<std::string> entries = environment(sandbox, invocation);
    std::vector<char*> argv, envp;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    for (const std::string& entry : entries) envp.push_back(const_cast<char*>(entry.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) return {"", "harness: fork failed", -1};
    if (pid == 0) {
        ::dup2(line.get(), STDIN_FILENO);
        ::dup2(out->child.get(), STDOUT_FILENO);
        ::dup2(err->child.get(), STDERR_FILENO);
        ::execve(VL_BINARY, argv.data(), envp.data());
        ::_exit(127);
    }
    // The parent closes its copies of the write ends at once; otherwise read_to_end below would
    // never see end of file.
    out->child.reset();
    err->child.reset();

    bool waiting = false;
    // A short or failed write of the typed text leaves waiting false, so the program is killed.
    if (::write(terminal.get(), typed.data(), typed.size()) == static_cast<ssize_t>(typed.size())) {
        // All typed text read (none queued on the terminal) and the program
        // back in a read: a hang-up now cannot race its start or its reads.
        const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
        while (!waiting && std::chrono::steady_clock::now() < deadline) {
            int queued = -1;
            // FIONREAD on the program's side counts bytes typed but not yet read. Only when none
            // are queued and /proc shows a read on descriptor 0 does the loop stop; otherwise it
            // checks again every 2 ms until the deadline.
            waiting = ::ioctl(line.get(), FIONREAD, &queued) == 0 && queued == 0 && waits_in_stdin_read(pid);
            if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // A program that never settled is killed, and its status stays -1.
    if (!waiting) ::kill(pid, SIGKILL);
    // Closing the master side is the hang-up the program meets on its standard input.
    terminal.reset();

    // Both pipes are drained before waitpid, so a child blocked writing to a full pipe can still
    // finish.
    Outcome outcome{read_to_end(out->own), read_to_end(err->own), -1};
    int status = 0;
    // Retried after an interruption by a signal, so the child is reaped before returning.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Same status rule as run: the exit code, or 128 plus the signal number.
    if (waiting) outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

void expect_in_every_format(const std::vector<std::string>& words, const std::string& golden, bool per_format,
                            const std::function<Outcome(const std::vector<std::string>&)>& run_once) {
    // A golden "x" with per_format reads fixtures "x.table", "x.json" and so on; without it, "x"
    // serves all five.
    for (const char* format : {"table", "json", "ndjson", "markdown", "json-ld"}) {
        SCOPED_TRACE(golden + " " + format);
        std::vector<std::string> formatted = {"--format", format};
        formatted.insert(formatted.end(), words.begin(), words.end());
        const std::string expected = support::read_fixture(per_format ? golden + "." + format : golden);
        // Each format must print exactly the fixture, nothing on standard error, and exit 0.
        EXPECT_EQ(run_once(formatted), (Outcome{expected, "", 0}));
    }
}

}  // namespace vl::e2e
