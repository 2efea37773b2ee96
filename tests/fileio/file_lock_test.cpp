#include "fileio/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fileio/files.h"
#include "fileio/unique_fd.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace fileio {
namespace {

namespace fs = std::filesystem;
using vl::support::names_in;

// Whether someone holds the lock on the file at `path`, asked without waiting.
bool is_held(const fs::path& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return false;
    return errno == EWOULDBLOCK;
}

class FileLockTest : public ::testing::Test {
  protected:
    const vl::support::TempDir temp_{"fileio-lock"};
    const fs::path dir_ = temp_.path();
};

TEST_F(FileLockTest, HeldUntilItsLastOwnerGoesAndThenLeavesNoFile) {
    const fs::path path = dir_ / "config.json.lock";
    {
        auto lock = FileLock::acquire(path);
        ASSERT_TRUE(lock);
        EXPECT_TRUE(is_held(path));
        FileLock moved = std::move(*lock);
        lock = std::unexpected(std::error_code());  // the first owner goes
        EXPECT_TRUE(is_held(path));
    }
    EXPECT_EQ(names_in(dir_), std::set<std::string>{});

    const auto beside = lock_for_replace(dir_ / "config.json");
    ASSERT_TRUE(beside);
    EXPECT_TRUE(is_held(path));
}

TEST_F(FileLockTest, ALockWhoseFolderIsMissingCannotBeHad) {
    EXPECT_EQ(FileLock::acquire(dir_ / "missing" / "x.lock").error(), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(lock_for_replace(dir_ / "missing" / "x"));
    EXPECT_EQ(names_in(dir_), std::set<std::string>{});
}

// Each change reads the count and replaces the file with the next one; a
// change made while another holds the lock would lose it. Waiters on a lock
// file that its owner then removed must take the lock again on the new one.
TEST_F(FileLockTest, ChangesMadeAtOnceUnderTheLockAreAllKept) {
    constexpr int kThreads = 8;
    constexpr int kChanges = 10;
    const fs::path counter = dir_ / "counter";
    vl::support::write_file(counter, "0");
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kChanges; ++i) {
                const auto lock = lock_for_replace(counter);
                ASSERT_TRUE(lock);
                const auto text = read_file(counter);
                ASSERT_TRUE(text);
                ASSERT_TRUE(replace_file(counter, std::to_string(std::stoi(*text) + 1), ".counter.", ".tmp"));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(vl::support::read_file(counter), std::to_string(kThreads * kChanges));
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"counter"});
}

}  // namespace
}  // namespace fileio
