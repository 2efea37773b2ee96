#include "fileio/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace fileio {
namespace {

bool is_open(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

int open_null() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(UniqueFd, ClosesWhatItOwnsOnceAndOnlyThat) {
    int raw = -1;
    {
        UniqueFd fd(open_null());
        raw = fd.get();
        ASSERT_TRUE(fd.valid());
        ASSERT_TRUE(is_open(raw));
    }
    EXPECT_FALSE(is_open(raw));

    UniqueFd first(open_null());
    const int first_raw = first.get();
    UniqueFd moved(std::move(first));
    EXPECT_FALSE(first.valid());
    EXPECT_EQ(moved.get(), first_raw);

    UniqueFd target(open_null());
    const int replaced_raw = target.get();
    target = std::move(moved);
    EXPECT_FALSE(is_open(replaced_raw));
    EXPECT_EQ(target.get(), first_raw);
    EXPECT_TRUE(is_open(first_raw));

    // The new descriptor opens before the old one closes, so it has another number.
    target.reset(open_null());
    EXPECT_TRUE(target.valid());
    EXPECT_FALSE(is_open(first_raw));
    const int released = target.release();
    EXPECT_FALSE(target.valid());
    EXPECT_TRUE(is_open(released));
    ::close(released);
}

TEST(UniqueFd, ClosingNowReportsTheOutcomeAndLeavesNothingToCloseLater) {
    UniqueFd fd(open_null());
    const int raw = fd.get();
    EXPECT_FALSE(fd.close());
    EXPECT_FALSE(fd.valid());
    EXPECT_FALSE(is_open(raw));
    EXPECT_FALSE(fd.close());  // nothing held: nothing to report

    // A number that names no open descriptor is the system's EBADF.
    UniqueFd stale(raw);
    EXPECT_EQ(stale.close(), std::errc::bad_file_descriptor);
    EXPECT_FALSE(stale.valid());
}

}  // namespace
}  // namespace fileio
