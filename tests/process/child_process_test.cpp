/*
 * Runs real programs through run() and checks what comes back: captured standard output and error,
 * the exit code or ending signal, time-outs, and start failures told apart by not_found and the
 * error number. It also covers the Command options for standard input, the argument list, the
 * environment, the working folder, joining standard error to output, and output sent to a caller's
 * channel. The tests rely on ordinary Linux tools (sh, cat, wc, grep, readlink, head) and on
 * /proc.
 */
#include "process/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace process {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using namespace std::string_literals;

// Runs a script through sh -c, so one command can write to both streams and exit with a chosen
// code or signal.
Command sh(std::string script) {
    return Command{.program = "sh", .args = {"-c", std::move(script)}};
}

TEST(RunChild, CapturesBothStreamsAndTheExitCode) {
    const auto result = run(sh("printf 'out\\n'; printf err >&2; exit 3"));
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(result->out, "out\n");
    EXPECT_EQ(result->err, "err");
    EXPECT_EQ(result->exit_code, 3);
    EXPECT_EQ(result->signal, 0);
    // A nonzero exit code is not success, and signal stays 0 when the child exited on its own.
    EXPECT_FALSE(result->succeeded());
    EXPECT_FALSE(result->timed_out);
}

TEST(RunChild, DrainsBothPipesTogether) {
    // A reader that waited for one stream first would stall the child on
    // the other one's full pipe, whichever it picked.
    for (const char* script : {"head -c 1000000 /dev/zero >&2; head -c 700000 /dev/zero; echo",
                               "head -c 1000000 /dev/zero; head -c 700000 /dev/zero >&2; echo"}) {
        const auto result = run(sh(script));
        ASSERT_TRUE(result) << result.error().message();
        // The 1000000 and 700000 zero bytes plus echo's newline give 1700001, split between the
        // two streams in either order.
        EXPECT_EQ(result->out.size() + result->err.size(), 1700001u) << script;
        EXPECT_TRUE(result->succeeded());
    }
}

// Output of every length arrives byte for byte, on either side of each size
// at which the buffer it is read into grows.
TEST(RunChild, OutputOfAnyLengthArrivesWhole) {
    const fs::path file = fs::path(::testing::TempDir()) / "vl_child_output";
    std::string pattern;
    // Taking i*7 modulo the prime 251 gives a pattern whose period divides no power of two, so a
    // misplaced or repeated chunk changes the bytes compared.
    for (std::size_t i = 0; i < (std::size_t{4} << 20) + 2; ++i)
        pattern.push_back(static_cast<char>(i * 7 % 251));
    // The sizes cover empty and one-byte output, both sides of 64 KiB, 128 KiB and 512 KiB, then 2
    // MiB and just over 4 MiB.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65537},
                                   std::size_t{131071}, std::size_t{131072}, std::size_t{524287},
                                   std::size_t{524288}, std::size_t{2} << 20, (std::size_t{4} << 20) + 2}) {
        SCOPED_TRACE(size);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(pattern.data(), static_cast<std::streamsize>(size));
        const auto result = run(Command{.program = "cat", .args = {file.string()}});
        ASSERT_TRUE(result) << result.error().message();
        ASSERT_EQ(result->out.size(), size);
        // This uses EXPECT_TRUE instead of EXPECT_EQ, so a mismatch does not print megabytes of
        // output.
        EXPECT_TRUE(result->out == std::string_view(pattern).substr(0, size));
    }
    fs::remove(file);
}

TEST(RunChild, ReportsTheEndingSignal) {
    const auto result = run(sh("kill -TERM $$"));
    ASSERT_TRUE(result) << result.error().message();
    // kill -TERM $$ makes the shell signal itself, and a child ended by a signal has no exit code.
    EXPECT_EQ(result->exit_code, std::nullopt);
    EXPECT_EQ(result->signal, SIGTERM);
}

TEST(RunChild, StandardInputIsTheNullDeviceOrInherited) {
    // With no stdin_mode given, the child's descriptor 0 is /dev/null, and readlink on
    // /proc/self/fd/0 reports that.
    const auto null_input = run(Command{.program = "readlink", .args = {"/proc/self/fd/0"}});
    ASSERT_TRUE(null_input) << null_input.error().message();
    EXPECT_EQ(null_input->out, "/dev/null\n");

    const auto inherited =
        run(Command{.program = "readlink", .args = {"/proc/self/fd/0"}, .stdin_mode = Stdin::Inherit});
    ASSERT_TRUE(inherited) << inherited.error().message();
    char own[4096] = {};
    // readlink writes no terminator, so n bounds the text. The expected link is whatever
    // descriptor 0 the test runner gave this process.
    const ssize_t n = ::readlink("/proc/self/fd/0", own, sizeof own - 1);
    ASSERT_GT(n, 0);
    EXPECT_EQ(inherited->out, std::string(own, static_cast<std::size_t>(n)) + "\n");
}

TEST(RunChild, ResetsBrokenPipeAndFileTooLargeToTheirDefaultsInTheChild) {
    // The parent ignores both signals only around the call. The child's SigIgn mask must still
    // show both bits cleared.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    const auto result = run(Command{.program = "grep", .args = {"^SigIgn:", "/proc/self/status"}});
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
    ASSERT_TRUE(result) << result.error().message();
    ASSERT_TRUE(result->out.starts_with("SigIgn:")) << result->out;
    // SigIgn is a hexadecimal mask in which bit signal-1 is set when that signal is ignored, and
    // substr(7) skips the "SigIgn:" label.
    const unsigned long long ignored = std::stoull(result->out.substr(7), nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << result->out;
    EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u) << result->out;
}

TEST(RunChild, TellsAMissingProgramFromOtherStartFailures) {
    const auto missing = run(Command{.program = "vorrel-linear-no-such-tool"});
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().not_found);

    const fs::path not_executable = fs::path(testing::TempDir()) / "vorrel-linear-not-executable";
    std::ofstream(not_executable) << "#!/bin/sh\n";
    ::chmod(not_executable.c_str(), 0600);
    // Mode 0600 leaves the script without execute permission, so the start fails with permission
    // denied while not_found stays false.
    const auto refused = run(Command{.program = not_executable.string()});
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().not_found);
    EXPECT_EQ(refused.error().error, std::errc::permission_denied);
    fs::remove(not_executable);
}

TEST(RunChild, ReplacesTheEnvironmentAndTheWorkingFolderWhenAsked) {
    const fs::path folder = fs::path(testing::TempDir()) / "vorrel-linear-child-folder";
    fs::create_directories(folder);
    // ${HOME-unset} prints "unset" only when HOME is absent, which shows the environment was
    // replaced rather than added to. pwd -P resolves links, so its output matches fs::canonical.
    Command command = sh("printf '%s|%s|%s' \"$ONLY\" \"${HOME-unset}\" \"$(pwd -P)\"");
    command.environment = Args{"ONLY=this"};
    command.working_directory = folder.string();
    const auto result = run(command);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(result->out, "this|unset|" + fs::canonical(folder).string());

    // A folder that is not there must not pass for a missing program.
    command.working_directory = (folder / "absent").string();
    // This fails with ENOENT, the same error number a missing program gives, so only not_found
    // tells the two apart.
    const auto refused = run(command);
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().not_found);
    EXPECT_EQ(refused.error().error, std::errc::no_such_file_or_directory);
    fs::remove_all(folder);
}

TEST(RunChild, ATimeOutKillsTheChildAndWhatItStarted) {
    // The grandchild holds the pipes open; the time-out must end it too.
    // Seconds, so that a loaded machine still starts the shell and sees it
    // print before the time is up.
    Command holds_pipes = sh("printf early; sleep 60; echo late");
    holds_pipes.timeout = std::chrono::seconds(5);
    const auto held = run(holds_pipes);
    ASSERT_TRUE(held) << held.error().message();
    EXPECT_TRUE(held->timed_out);
    // The time-out ends the child with SIGKILL: "early" was captured, and "late" never arrives.
    EXPECT_EQ(held->signal, SIGKILL);
    EXPECT_EQ(held->out, "early");

    // A child that closed its pipes long before it ends.
    Command closed_pipes = sh("exec >&- 2>&-; sleep 60");
    // Closing both streams makes the pipes reach end-of-file at once, so the time-out must still
    // be kept while run waits for the child to exit.
    closed_pipes.timeout = std::chrono::milliseconds(200);
    const auto closed = run(closed_pipes);
    ASSERT_TRUE(closed) << closed.error().message();
    EXPECT_TRUE(closed->timed_out);

    Command quick = sh("echo done");
    quick.timeout = std::chrono::seconds(60);
    const auto finished = run(quick);
    ASSERT_TRUE(finished) << finished.error().message();
    EXPECT_FALSE(finished->timed_out);
    EXPECT_EQ(finished->out, "done\n");
}

TEST(RunChild, StandardInputCanBeAGivenTextOfAnyLength) {
    // Longer than any pipe holds: a child that reads nothing until it has
    // all of it must not stall.
    const std::string text = std::string(1 << 20, 'x') + "end";
    const auto counted =
        run(Command{.program = "wc", .args = {"-c"}, .stdin_mode = Stdin::Text, .input = text});
    ASSERT_TRUE(counted) << counted.error().message();
    // wc -c reading standard input prints only the count: (1 << 20) + 3 = 1048579, then a newline.
    EXPECT_EQ(counted->out, std::to_string(text.size()) + "\n");

    // The s suffix keeps the embedded NUL, so the empty text, the text with newlines and the text
    // with a NUL must each pass through cat unchanged.
    for (const std::string& input : {""s, "two\nlines\n"s, "nul\0byte"s}) {
        const auto echoed = run(Command{.program = "cat", .stdin_mode = Stdin::Text, .input = input});
        ASSERT_TRUE(echoed) << echoed.error().message();
        EXPECT_EQ(echoed->out, input);
        EXPECT_TRUE(echoed->succeeded());
    }
}

TEST(RunChild, TheArgumentListCanNameTheChildOtherwise) {
    // argv replaces the whole argument list, argv[0] included, while program still picks the file
    // to run. /proc/self/cmdline ends each argument with a NUL.
    const auto result =
        run(Command{.program = "cat", .argv = Args{"another-name", "/proc/self/cmdline", ""}});
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(result->out, "another-name\0/proc/self/cmdline\0\0"s);
    EXPECT_FALSE(result->succeeded());  // cat: "": no such file
}

TEST(RunChild, StandardErrorCanJoinStandardOutputInOrder) {
    Command command = sh("echo one; echo two >&2; echo three");
    // Both streams share one destination, so the lines keep the order the shell wrote them in, and
    // err stays empty.
    command.stderr_mode = Stderr::Stdout;
    const auto result = run(command);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(result->out, "one\ntwo\nthree\n");
    EXPECT_EQ(result->err, "");
}

TEST(RunChild, StandardOutputCanGoToAChannelOfTheCallers) {
    // A terminal: the child sees one, and its end (EIO) ends the reading.
    int own = -1, child = -1;
    termios raw{};
    ::cfmakeraw(&raw);
    // The pair is opened raw, so no output processing turns the newline into CR LF.
    ASSERT_EQ(::openpty(&own, &child, nullptr, &raw, nullptr), 0);
    Command command = sh("test -t 1 && printf 'on a terminal\n'; test -t 2 || printf 'err apart' >&2");
    // The first descriptor is the end this process reads, and the second becomes the child's
    // standard output. Standard error is still captured apart, so test -t 2 fails.
    const auto terminal = run(command, OutputChannel{fileio::UniqueFd(own), fileio::UniqueFd(child)});
    ASSERT_TRUE(terminal) << terminal.error().message();
    EXPECT_EQ(terminal->out, "on a terminal\n");
    EXPECT_EQ(terminal->err, "err apart");
    EXPECT_TRUE(terminal->succeeded());

    // A pipe whose reader is gone: the child's first write ends it.
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[0]);
    // Nothing can read this pipe, so the child's first echo raises SIGPIPE. The child keeps the
    // default action for that signal and dies of it, and nothing is captured.
    const auto unread = run(sh("echo lost; echo after"), OutputChannel{{}, fileio::UniqueFd(fds[1])});
    ASSERT_TRUE(unread) << unread.error().message();
    EXPECT_EQ(unread->signal, SIGPIPE);
    EXPECT_EQ(unread->out, "");
}

}  // namespace
}  // namespace process
