/*
 * Tests write_all and read_up_to on anonymous in-memory files. The write entry of a copied
 * SystemCalls table is swapped out to plant short writes, interruptions and a hard failure, and
 * read limits are checked on both sides of the file's end.
 */
#include "fileio/descriptor_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "fileio/unique_fd.h"

namespace fileio {
namespace {

std::error_code os_error(int error_number) {
    return {error_number, std::system_category()};
}

// An anonymous file holding `text`, read from its start.
UniqueFd file_with(const std::string& text) {
    // memfd_create gives a file with no name on disk, so nothing is left to clean up. MFD_CLOEXEC
    // keeps it out of child processes.
    UniqueFd fd(::memfd_create("descriptor-io-test", MFD_CLOEXEC));
    EXPECT_TRUE(fd.valid());
    EXPECT_TRUE(write_all(fd.get(), text));
    // write_all leaves the offset at the end of the file, so it is rewound before any read from
    // the start.
    EXPECT_EQ(::lseek(fd.get(), 0, SEEK_SET), 0);
    return fd;
}

TEST(WriteAll, GoesOnThroughShortWritesAndInterruptionsAndStopsAtAFailure) {
    const std::string text(40000, 'x');
    SystemCalls calls = real_system_calls();
    int made = 0;
    // Every third call fails with EINTR and the others write at most 7 bytes, so the 40000 bytes
    // take 5715 short writes.
    calls.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (++made % 3 == 0) {
            errno = EINTR;
            return -1;
        }
        return ::write(fd, data, std::min<std::size_t>(size, 7));
    };
    const UniqueFd fd(::memfd_create("descriptor-io-test", MFD_CLOEXEC));
    ASSERT_TRUE(write_all(fd.get(), text, calls));
    ASSERT_EQ(::lseek(fd.get(), 0, SEEK_SET), 0);
    EXPECT_EQ(read_up_to(fd.get()), text);

    calls.write = [](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    // A failure other than EINTR is not retried; its errno comes back as the error.
    EXPECT_EQ(write_all(fd.get(), "y", calls), std::unexpected(os_error(ENOSPC)));
    // Empty text is expected to succeed even though every write would fail.
    EXPECT_TRUE(write_all(fd.get(), "", calls));
}

TEST(ReadUpTo, ReadsToTheEndOrTheLimitWhicheverComesFirst) {
    const std::string text(50000, 'y');
    // Each pair is a read limit and the length expected back. Limits past the 50000-byte file give
    // only its 50000 bytes, and a limit of 0 gives nothing.
    const std::pair<std::size_t, std::size_t> cases[] = {
        {0, 0}, {1, 1}, {16384, 16384}, {16385, 16385}, {50000, 50000}, {50001, 50000}, {1 << 20, 50000},
    };
    for (const auto& [most, got] : cases) {
        const UniqueFd fd = file_with(text);
        EXPECT_EQ(read_up_to(fd.get(), most), text.substr(0, got)) << most;
    }
    const UniqueFd empty = file_with("");
    EXPECT_EQ(read_up_to(empty.get()), "");
    // -1 is no descriptor, so the EBADF from the read comes back as the error.
    EXPECT_EQ(read_up_to(-1), std::unexpected(os_error(EBADF)));
}

}  // namespace
}  // namespace fileio
