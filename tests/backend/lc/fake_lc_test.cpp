// The fake lc itself: the runner's tests are only as good as its script
// and its log.
#include "fakes/fake_lc.h"

#include <gtest/gtest.h>

#include <csignal>

#include "process/child_process.h"

namespace vl::testing {
namespace {

// A failed start is recorded as a test failure and replaced by an empty Outcome, so the checks
// that follow fail instead of throwing.
process::Outcome run_lc(std::vector<std::string> args, process::Stdin in = process::Stdin::Null) {
    auto outcome = process::run({.program = "lc", .args = std::move(args), .stdin_mode = in});
    EXPECT_TRUE(outcome) << outcome.error().message();
    return outcome.value_or(process::Outcome{});
}

TEST(FakeLc, AnswersByResourceActionAndCallIndex) {
    FakeLc fake;
    // The answers keyed by call index serve the first and second issue get, and the one without an
    // index serves every later call. answer_any matches doctor whatever words follow it.
    fake.answer("issue", "get", {.out = "first"}, 0)
        .answer("issue", "get", {.out = "\xC3\x28", .err = "two", .exit_code = 3}, 1)
        .answer("issue", "get", {.out = "rest"})
        .answer_any("doctor", {.out = "healthy"});
    FakeLcOnPath on_path(fake);

    EXPECT_EQ(run_lc({"issue", "get", "A-1"}).out, "first");
    const auto second = run_lc({"issue", "get", "A-1"});
    EXPECT_EQ(second.out, "\xC3\x28");
    EXPECT_EQ(second.err, "two");
    EXPECT_EQ(second.exit_code, 3);
    EXPECT_EQ(run_lc({"issue", "get", "A-1"}).out, "rest");
    EXPECT_EQ(run_lc({"doctor", "--profile", "p"}).out, "healthy");

    // An unscripted command exits nonzero with text on standard error, and is still logged.
    const auto unscripted = run_lc({"team", "list"});
    EXPECT_NE(unscripted.exit_code, 0);
    EXPECT_NE(unscripted.err, "");

    const std::vector<std::vector<std::string>> expected = {{"issue", "get", "A-1"},
                                                            {"issue", "get", "A-1"},
                                                            {"issue", "get", "A-1"},
                                                            {"doctor", "--profile", "p"},
                                                            {"team", "list"}};
    EXPECT_EQ(fake.args(), expected);
}

TEST(FakeLc, LogsWordsExactlyAndHowItWasStarted) {
    FakeLc fake;
    fake.answer("team", "list", {.out = "null"});
    FakeLcOnPath on_path(fake);
    // The parent ignores SIGPIPE here. An ignored signal stays ignored across exec, so
    // sigpipe_default can only be true if the runner restores the default in the child. The
    // default is put back afterwards for the tests that follow.
    std::signal(SIGPIPE, SIG_IGN);
    run_lc({"team", "list", "", " spaced ", "\xFF"});
    std::signal(SIGPIPE, SIG_DFL);

    const auto calls = fake.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"team", "list", "", " spaced ", "\xFF"}));
    // Stdin::Null gives the child an empty standard input.
    EXPECT_TRUE(calls[0].stdin_at_eof);
    EXPECT_TRUE(calls[0].sigpipe_default);
}

TEST(FakeLc, DiesByItsSignalAfterWritingAndFillsBothPipes) {
    FakeLc fake;
    // 1024 repeats of 1024 bytes give 1 << 20 bytes on each stream, far more than a pipe holds, so
    // the runner must drain both pipes while the child still writes.
    fake.answer("x", "big", {.out = std::string(1024, 'o'), .err = std::string(1024, 'e'), .repeat = 1024})
        .answer("x", "die", {.out = "partial", .signal = SIGKILL});
    FakeLcOnPath on_path(fake);

    const auto big = run_lc({"x", "big"});
    EXPECT_EQ(big.out, std::string(1 << 20, 'o'));
    EXPECT_EQ(big.err, std::string(1 << 20, 'e'));

    const auto died = run_lc({"x", "die"});
    EXPECT_EQ(died.out, "partial");
    // Death by a signal leaves no exit code, but output written before it is kept.
    EXPECT_EQ(died.exit_code, std::nullopt);
    EXPECT_EQ(died.signal, SIGKILL);
}

}  // namespace
}  // namespace vl::testing
