#include "app/runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/process.h"
#include "records/outcome.h"

namespace vl::app {
namespace {

struct Captured {
    std::string output;  // standard output and standard error on one pipe
    int status = -1;
};

// Runs `body` in a child whose standard output and standard error share one
// pipe, as they would on a terminal, and collects what arrives.
Captured run_in_child(const std::function<void()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[1]);
        body();
        std::_Exit(99);
    }
    ::close(fds[1]);
    Captured captured;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) captured.output.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    captured.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return captured;
}

TEST(Process, WritesWholeLinesInOrderAndFlushesThePartialLineAtExit) {
    const Captured captured = run_in_child([] {
        setup_process();
        std::fputs("one\n", stdout);
        std::fputs("two\n", stderr);
        std::fputs("three", stdout);
        std::fputs("four\n", stderr);
        exit_process(3);
    });
    EXPECT_EQ(captured.output, "one\ntwo\nfour\nthree");
    EXPECT_EQ(captured.status, 3);
}

TEST(Process, AWriteIntoAClosedPipeDoesNotEndTheProcess) {
    EXPECT_EXIT(
        {
            setup_process();
            int fds[2];
            if (::pipe(fds) != 0) std::_Exit(98);
            ::close(fds[0]);
            ::dup2(fds[1], STDOUT_FILENO);
            std::fputs("lost\n", stdout);
            std::fputs("lost too", stdout);
            exit_process(0);
        },
        testing::ExitedWithCode(0), "^$");
}

// Throws through frames the compiler cannot see, so that it does not warn
// that the throw ends the process; that is the point here.
[[gnu::noinline]] void throw_bad_alloc() {
    throw std::bad_alloc();
}
[[gnu::noinline]] void throw_runtime_error() {
    throw std::runtime_error("not memory");
}
[[gnu::noinline]] void through_noexcept(void (*thrower)()) noexcept {
    thrower();
}
struct ThrowsWhenDestroyed {
    void (*thrower)();
    ~ThrowsWhenDestroyed() { thrower(); }
};

TEST(Process, RunningOutOfMemoryWhereNoCatchReachesEndsWithTheIoErrorAndStatusOne) {
    const struct {
        const char* where;
        std::function<void()> body;
    } table[] = {
        {"through a noexcept function", [] { through_noexcept(throw_bad_alloc); }},
        {"from a destructor", [] { const ThrowsWhenDestroyed thrower{throw_bad_alloc}; }},
        {"from a destructor while another exception unwinds",
         [] {
             try {
                 const ThrowsWhenDestroyed thrower{throw_bad_alloc};
                 throw_runtime_error();
             } catch (...) {
             }
         }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.where);
        const Captured captured = run_in_child([&] {
            setup_process();
            std::fputs("partial", stdout);
            row.body();
        });
        EXPECT_EQ(captured.output, "error: io error: Cannot allocate memory (os error 12)\npartial");
        EXPECT_EQ(captured.status, records::exit_status::kFailure);
    }
}

// Another thread holding standard output's lock does not hold up the end:
// the partial last line is lost, the complete ones are out already.
TEST(Process, RunningOutOfMemoryEndsEvenWhileAnotherThreadHoldsStandardOutput) {
    const Captured captured = run_in_child([] {
        setup_process();
        // A hang ends the child by its alarm, not the test.
        ::alarm(20);
        std::fputs("whole\npartial", stdout);
        std::atomic<bool> held = false;
        std::thread holder([&] {
            ::flockfile(stdout);
            held = true;
            for (;;) ::pause();
        });
        holder.detach();
        while (!held) std::this_thread::yield();
        through_noexcept(throw_bad_alloc);
    });
    EXPECT_EQ(captured.output, "whole\nerror: io error: Cannot allocate memory (os error 12)\n");
    EXPECT_EQ(captured.status, records::exit_status::kFailure);
}

TEST(Process, AnyOtherExceptionWhereNoCatchReachesStillAborts) {
    // Set up once, or again as a second start would: the library's handler
    // is still the one that ends the run.
    for (const int setups : {1, 2}) {
        SCOPED_TRACE(setups);
        const auto setup = [setups] {
            for (int i = 0; i < setups; ++i) setup_process();
        };
        EXPECT_DEATH(
            {
                setup();
                through_noexcept(throw_runtime_error);
            },
            "terminate called after throwing an instance of 'std::runtime_error'");
        EXPECT_DEATH(
            {
                setup();
                std::terminate();
            },
            "terminate called without an active exception");
    }
}

std::expected<void, StartupError> failing_startup() {
    return std::unexpected(StartupError{"no threads left"});
}

void run_ending_with_7(int, char**) {
    std::fputs("ran", stdout);
    exit_process(7);
}

TEST(StartProcess, AFailedStartUpEndsWith101BeforeTheRun) {
    char name[] = "vorrel-linear";
    char* argv[] = {name, nullptr};
    const Captured captured =
        run_in_child([&] { start_process(1, argv, failing_startup, run_ending_with_7); });
    EXPECT_EQ(captured.output, "error: Failed building the Runtime: no threads left\n");
    EXPECT_EQ(captured.status, kRuntimeFailureStatus);
}

TEST(StartProcess, RunsTheRunAfterTheGlobalStartUp) {
    const Captured captured =
        run_in_child([] { start_process(0, nullptr, global_startup, run_ending_with_7); });
    EXPECT_EQ(captured.output, "ran");
    EXPECT_EQ(captured.status, 7);
}

}  // namespace
}  // namespace vl::app
