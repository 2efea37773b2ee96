/*
 * Tests run_child, which starts a program with arguments and collects its standard output,
 * standard error, exit code or ending signal. A start that fails gives an error code and says
 * whether the program was missing. The tests run sh, cat and grep from the system.
 */
#include "app/child_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vl::app {
namespace {

using Args = std::vector<std::string>;

TEST(RunChild, CapturesBothStreamsAndTheExitCode) {
    const auto result = run_child("sh", Args{"-c", "printf 'out\\n'; printf err >&2; exit 3"});
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(result->out, "out\n");
    EXPECT_EQ(result->err, "err");
    EXPECT_EQ(result->exit_code, 3);
    // A non-zero exit code is captured, but the run does not count as succeeded.
    EXPECT_FALSE(result->succeeded());
}

TEST(RunChild, DrainsBothPipesTogether) {
    // A reader that waited for standard output first would stall the child
    // on its full standard error pipe.
    const auto result =
        run_child("sh", Args{"-c", "head -c 1000000 /dev/zero >&2; head -c 700000 /dev/zero; echo"});
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(result->err.size(), 1000000u);
    // echo adds a newline, which makes 700000 bytes plus one.
    EXPECT_EQ(result->out.size(), 700001u);
    EXPECT_TRUE(result->succeeded());
}

TEST(RunChild, ReportsTheEndingSignal) {
    const auto result = run_child("sh", Args{"-c", "kill -TERM $$"});
    ASSERT_TRUE(result) << result.error().message();
    // A child ended by a signal has no exit code, only the signal.
    EXPECT_EQ(result->exit_code, std::nullopt);
    EXPECT_EQ(result->signal, SIGTERM);
}

TEST(RunChild, GivesTheChildAnEmptyStandardInput) {
    // cat copies its standard input until it ends; if that were inherited it could wait forever,
    // but it ends at once with no output.
    const auto result = run_child("cat", Args{});
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(result->out, "");
    EXPECT_TRUE(result->succeeded());
}

TEST(RunChild, ResetsBrokenPipeToItsDefaultInTheChild) {
    // The parent ignores SIGPIPE; grep then reads the child's own "SigIgn:" line, a hexadecimal
    // mask of the ignored signals.
    std::signal(SIGPIPE, SIG_IGN);
    const auto result = run_child("grep", Args{"^SigIgn:", "/proc/self/status"});
    std::signal(SIGPIPE, SIG_DFL);
    ASSERT_TRUE(result) << result.error().message();
    ASSERT_TRUE(result->out.starts_with("SigIgn:")) << result->out;
    // The mask follows the seven characters of "SigIgn:", and bit SIGPIPE-1 is set only if the
    // child still ignores it.
    const unsigned long long ignored = std::stoull(result->out.substr(7), nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << result->out;
}

TEST(RunChild, TellsAMissingProgramFromOtherStartFailures) {
    const auto missing = run_child("vorrel-linear-no-such-tool", Args{});
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().not_found);

    const std::filesystem::path not_executable =
        std::filesystem::path(testing::TempDir()) / "vorrel-linear-not-executable";
    // A script with mode 0600 exists but may not be run, so the start fails with EACCES and is not
    // reported as missing.
    std::ofstream(not_executable) << "#!/bin/sh\n";
    ::chmod(not_executable.c_str(), 0600);
    const auto refused = run_child(not_executable.string(), Args{});
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().not_found);
    EXPECT_EQ(refused.error().error, std::errc::permission_denied);
    std::filesystem::remove(not_executable);
}

}  // namespace
}  // namespace vl::app
