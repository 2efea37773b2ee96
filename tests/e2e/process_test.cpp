// The process as a whole: its standard streams, a closed pipe, and start-up
// in a bare environment.
#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace vl::e2e {
namespace {

const Outcome kVersion{"vorrel-linear 0.2.0\n\n", "", 0};

TEST(Process, VersionEndsWithAnEmptyLineOnAPipeAndOnATerminal) {
    Sandbox sandbox;
    EXPECT_EQ(run(sandbox, {.words = {"version"}}), kVersion);
    EXPECT_EQ(run(sandbox, {.words = {"version"}, .terminal = Terminal::Stdout}), kVersion);
    EXPECT_EQ(run(sandbox, {.words = {"version"}, .terminal = Terminal::StdoutAndStderr}), kVersion);
}

TEST(Process, OutputIntoAClosedPipeNeitherKillsNorFailsTheRun) {
    Sandbox sandbox;
    EXPECT_EQ(run(sandbox, {.words = {"version"}, .closed_stdout = true}), (Outcome{"", "", 0}));
}

// A full disk, or a standard output that was closed before the start (the
// program then holds its number with /dev/null opened for reading), fails
// the run with the system's words; a closed pipe does not (above).
TEST(Process, OutputThatCannotBeWrittenFailsTheRun) {
    Sandbox sandbox;
    const Outcome full{"", "error: io error: No space left on device (os error 28)\n", 1};
    const Outcome closed{"", "error: io error: Bad file descriptor (os error 9)\n", 1};
    EXPECT_EQ(run(sandbox, {.words = {"version"}, .redirect = "> /dev/full"}), full);
    EXPECT_EQ(run(sandbox, {.words = {"--help"}, .redirect = "> /dev/full"}), full);
    EXPECT_EQ(run(sandbox, {.words = {"version"}, .redirect = ">&-"}), closed);
    EXPECT_EQ(run(sandbox, {.words = {"completions", "bash"}, .redirect = ">&-"}), closed);
}

TEST(Process, StartsWithoutHomeOrPath) {
    Sandbox sandbox;
    EXPECT_EQ(run(sandbox, {.words = {"version"}, .env = {{"HOME", std::nullopt}, {"PATH", std::nullopt}}}),
              kVersion);
    EXPECT_EQ(run(sandbox, {.words = {"version"}, .program_name = "vl"}), kVersion);
}

TEST(Process, HelpIntoAClosedPipeStillEndsWithZero) {
    Sandbox sandbox;
    for (const char* help : {"--help", "-h"}) {
        EXPECT_EQ(run(sandbox, {.words = {help}, .closed_stdout = true}), (Outcome{"", "", 0})) << help;
        EXPECT_EQ(run(sandbox, {.words = {"issue", "list", help}, .closed_stdout = true}),
                  (Outcome{"", "", 0}))
            << help;
    }
}

// A completion script is many kilobytes: it leaves in many writes, and all
// of it arrives, on a pipe and on a terminal alike.
TEST(Process, LongOutputArrivesWholeOnAPipeAndOnATerminal) {
    Sandbox sandbox;
    const Outcome piped = run(sandbox, {.words = {"completions", "bash"}});
    EXPECT_EQ(piped.status, 0);
    EXPECT_GT(piped.out.size(), 16384u);
    EXPECT_EQ(run(sandbox, {.words = {"completions", "bash"}, .terminal = Terminal::Stdout}), piped);
}

}  // namespace
}  // namespace vl::e2e
