#include "e2e/harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>

#include "fileio/unique_fd.h"
#include "process/child_process.h"
#include "support/files.h"

namespace vl::e2e {

namespace fs = std::filesystem;

namespace {

constexpr auto kTimeLimit = std::chrono::seconds(30);

// Variables a sanitizer build needs to behave the same in the child.
constexpr std::array<const char*, 3> kPassedThrough = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};

std::expected<process::OutputChannel, std::string> make_pipe() {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected("pipe failed");
    return process::OutputChannel{fileio::UniqueFd(fds[0]), fileio::UniqueFd(fds[1])};
}

// A terminal that passes bytes through unchanged, so that the output can be
// compared exactly (no "\r\n" for "\n"). The program has no use for one, so
// it is made here rather than by the child-process library.
std::expected<process::OutputChannel, std::string> make_terminal() {
    int master = -1, slave = -1;
    termios raw{};
    ::cfmakeraw(&raw);
    winsize size{24, 80, 0, 0};
    if (::openpty(&master, &slave, nullptr, &raw, &size) != 0) return std::unexpected("openpty failed");
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    return process::OutputChannel{fileio::UniqueFd(master), fileio::UniqueFd(slave)};
}

std::vector<std::string> environment(const Sandbox& sandbox, const Invocation& invocation) {
    std::map<std::string, std::optional<std::string>> vars;
    vars["HOME"] = sandbox.home().string();
    vars["PATH"] = sandbox.bin().string() + ":/usr/local/bin:/usr/bin:/bin";
    for (const char* name : kPassedThrough) {
        if (const char* value = std::getenv(name)) vars[name] = value;
    }
    for (const auto& [name, value] : invocation.env) vars[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : vars) {
        if (value) entries.push_back(name + "=" + *value);
    }
    return entries;
}

}  // namespace

void PrintTo(const Outcome& outcome, std::ostream* os) {
    *os << "{out: " << testing::PrintToString(outcome.out) << ", err: " << testing::PrintToString(outcome.err)
        << ", status: " << outcome.status << "}";
}

Sandbox::Sandbox() {
    fs::create_directory(bin());
}

fs::path Sandbox::write(std::string_view relative, std::string_view content, fs::perms perms) const {
    return home_.write(relative, content, perms);
}

fs::path Sandbox::install_tool(std::string_view name, std::string_view script) const {
    return write((fs::path("bin") / name).string(), script, fs::perms(0755));
}

std::optional<std::string> Sandbox::read(std::string_view relative) const {
    return support::read_file(home_ / relative);
}

Outcome run(const Sandbox& sandbox, const Invocation& invocation) {
    std::vector<std::string> argv;
    if (!invocation.empty_argv) {
        argv.push_back(invocation.program_name.value_or(VL_BINARY));
        argv.insert(argv.end(), invocation.words.begin(), invocation.words.end());
    }
    const process::Command command{
        .program = VL_BINARY,
        .argv = std::move(argv),
        .environment = environment(sandbox, invocation),
        .stdin_mode = process::Stdin::Text,
        .input = invocation.stdin_text,
        .stderr_mode = invocation.terminal == Terminal::StdoutAndStderr ? process::Stderr::Stdout
                                                                        : process::Stderr::Capture,
        .timeout = kTimeLimit,
    };
    auto output = invocation.terminal == Terminal::None ? make_pipe() : make_terminal();
    if (!output) return {"", "harness: " + output.error(), -1};
    if (invocation.closed_stdout) output->own.reset();

    const auto ran = process::run(command, std::move(*output));
    if (!ran) return {"", std::string("cannot start ") + VL_BINARY + ": " + ran.error().message(), -1};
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

}  // namespace vl::e2e
