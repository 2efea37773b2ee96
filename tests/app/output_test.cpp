#include "app/output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "fileio/unique_fd.h"

namespace vl::app {
namespace {

// What the other end of the pipe can read without waiting.
std::string available(int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

TEST(LineOutput, CompleteLinesLeaveAtOnceAndTheRestAtTheFlush) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
    const fileio::UniqueFd reader(fds[0]), writer(fds[1]);
    LineOutput out(writer.get());

    out.write("no line end yet");
    EXPECT_EQ(available(reader.get()), "");
    out.write(" and now\none\ntwo");
    EXPECT_EQ(available(reader.get()), "no line end yet and now\none\n");
    out.write(" halves");
    out.flush();
    EXPECT_EQ(available(reader.get()), "two halves");
    out.flush();
    EXPECT_EQ(available(reader.get()), "");
    EXPECT_FALSE(out.failure());
}

// The first failure is what the run reports, whether the write fails at
// once or at the final flush.
TEST(LineOutput, KeepsTheFirstFailure) {
    const std::error_code full_disk(ENOSPC, std::system_category());
    const fileio::UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.valid());
    LineOutput at_write(full.get());
    at_write.write("a line\nrest");
    EXPECT_EQ(at_write.failure(), full_disk);
    at_write.write("more\n");
    at_write.flush();
    EXPECT_EQ(at_write.failure(), full_disk);

    LineOutput at_flush(full.get());
    at_flush.write("no line end");
    EXPECT_FALSE(at_flush.failure());
    at_flush.flush();
    EXPECT_EQ(at_flush.failure(), full_disk);

    // What a standard output closed before the start is made into.
    const fileio::UniqueFd read_only(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    LineOutput closed(read_only.get());
    closed.write("lost\n");
    EXPECT_EQ(closed.failure(), std::error_code(EBADF, std::system_category()));
}

}  // namespace
}  // namespace vl::app
