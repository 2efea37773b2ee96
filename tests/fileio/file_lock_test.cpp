#include "fileio/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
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
    ASSERT_TRUE(beside && *beside);
    EXPECT_TRUE(is_held(path));
}

// No folder holds no file to lose, and a replace there fails by itself.
TEST_F(FileLockTest, ALockWhoseFolderIsMissingIsNotNeeded) {
    EXPECT_EQ(FileLock::acquire(dir_ / "missing" / "x.lock").error(), std::errc::no_such_file_or_directory);
    vl::support::write_file(dir_ / "plain", "");
    for (const fs::path& file :
         {dir_ / "missing" / "x", dir_ / "plain" / "x", dir_ / std::string(300, 'x') / "x"}) {
        const auto lock = lock_for_replace(file);
        ASSERT_TRUE(lock) << file;
        EXPECT_FALSE(*lock) << file;
    }
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"plain"});
}

// Whatever stands at the lock's name that is not a regular file is no lock,
// and a link there is never followed: nothing is made or opened where it
// points, whether anything is there or not.
TEST_F(FileLockTest, OnlyARegularFileAtTheNameIsALock) {
    const fs::path lock_path = dir_ / "config.json.lock";
    const fs::path outside = dir_ / "outside";
    fs::create_directory(outside);
    vl::support::write_file(outside / "kept", "kept");
    const struct {
        std::string what;
        std::function<void()> plant;
        std::error_code error;
    } cases[] = {
        {"a link to where nothing is", [&] { fs::create_symlink(outside / "planted", lock_path); },
         std::error_code(ELOOP, std::system_category())},
        {"a link to a file", [&] { fs::create_symlink(outside / "kept", lock_path); },
         std::error_code(ELOOP, std::system_category())},
        {"a folder", [&] { fs::create_directory(lock_path); },
         std::error_code(EISDIR, std::system_category())},
        {"a fifo, which would hold an open up", [&] { ASSERT_EQ(::mkfifo(lock_path.c_str(), 0600), 0); },
         make_error_code(LockError::NotARegularFile)},
    };
    for (const auto& c : cases) {
        c.plant();
        EXPECT_EQ(FileLock::acquire(lock_path).error(), c.error) << c.what;
        const auto lock = lock_for_replace(dir_ / "config.json");
        ASSERT_FALSE(lock) << c.what;
        EXPECT_EQ(lock.error(), c.error) << c.what;
        EXPECT_EQ(names_in(outside), std::set<std::string>{"kept"}) << c.what;
        EXPECT_EQ(vl::support::read_file(outside / "kept"), "kept") << c.what;
        fs::remove(lock_path);
    }
    EXPECT_EQ(error_text(make_error_code(LockError::NotARegularFile)), "lock file is not a regular file");
}

// A system call that fails with `error_number`.
auto failing(int error_number) {
    return [error_number](auto&&...) {
        errno = error_number;
        return -1;
    };
}

std::size_t open_descriptors() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// The lock's own system calls failing: only a folder that takes no new file
// (nothing at the lock's name, and the creation refused for want of room or
// rights) lets the replace go on without the lock; any other failure is the
// caller's error. Tests run as root, whom no folder refuses, so the
// refusals are planted.
TEST_F(FileLockTest, OnlyAFolderThatTakesNoNewFileLetsTheReplaceGoOnUnlocked) {
    enum class Result { Held, Unlocked, Failed };
    const SystemCalls& real = real_system_calls();
    const auto open_failing = [](int error_number) {
        return [=](SystemCalls& c) { c.open = failing(error_number); };
    };
    const struct {
        std::string what;
        std::function<void(SystemCalls&)> plant;
        bool lock_file_there;
        Result result;
        int error_number = 0;
    } cases[] = {
        {"a read-only file system", open_failing(EROFS), false, Result::Unlocked},
        {"a folder the user may not write", open_failing(EACCES), false, Result::Unlocked},
        {"an immutable folder", open_failing(EPERM), false, Result::Unlocked},
        {"a full disk", open_failing(ENOSPC), false, Result::Unlocked},
        {"a quota used up", open_failing(EDQUOT), false, Result::Unlocked},
        {"a lock file the user may not open", open_failing(EACCES), true, Result::Failed, EACCES},
        {"no descriptor left", open_failing(EMFILE), false, Result::Failed, EMFILE},
        {"a name too long for the lock alone", open_failing(ENAMETOOLONG), false, Result::Failed,
         ENAMETOOLONG},
        {"a file system without locks", [](SystemCalls& c) { c.flock = failing(ENOLCK); }, false,
         Result::Failed, ENOLCK},
        {"interrupted while waiting",
         [&](SystemCalls& c) {
             c.flock = [&, calls = 0](int fd, int operation) mutable {
                 return calls++ < 3 ? failing(EINTR)() : real.flock(fd, operation);
             };
         },
         false, Result::Held},
    };
    const fs::path file = dir_ / "config.json";
    const fs::path lock_path = dir_ / "config.json.lock";
    for (const auto& c : cases) {
        if (c.lock_file_there) vl::support::write_file(lock_path, "");
        SystemCalls calls = real;
        c.plant(calls);
        const std::size_t descriptors = open_descriptors();
        {
            const auto lock = lock_for_replace(file, calls);
            const Result result = !lock ? Result::Failed : *lock ? Result::Held : Result::Unlocked;
            EXPECT_EQ(result, c.result) << c.what;
            if (!lock) {
                EXPECT_EQ(lock.error(), std::error_code(c.error_number, std::system_category())) << c.what;
            }
            if (result == Result::Held) {
                EXPECT_TRUE(is_held(lock_path)) << c.what;
            }
        }
        EXPECT_EQ(open_descriptors(), descriptors) << c.what;
        // A lock file goes with its holder; one that was not taken stays, as
        // someone else may hold it.
        if (c.result == Result::Held) {
            EXPECT_FALSE(fs::exists(lock_path)) << c.what;
        }
        if (c.lock_file_there) {
            EXPECT_TRUE(fs::exists(lock_path)) << c.what;
        }
        fs::remove(lock_path);
    }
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
                ASSERT_TRUE(lock && *lock);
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
