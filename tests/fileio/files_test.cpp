/*
 * Tests the fileio helpers inside a fresh temporary folder: replacing a file through a temporary
 * file and a rename, making folders and new files with given modes, reading bytes and UTF-8 text,
 * checking writability and resolving links. For fault injection a test copies the real SystemCalls
 * table and swaps single entries, so that each step of a replacement fails with a chosen errno.
 * Those cases then check that the target holds either its old or its new text in full, that no
 * temporary name remains, and that no descriptor leaked. A forked child under a file-size limit
 * stands in for a full disk.
 */
#include "fileio/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"

namespace fileio {
namespace {

namespace fs = std::filesystem;

std::error_code os_error(int error_number) {
    return {error_number, std::system_category()};
}

// Every test gets its own folder, dir_, with helpers that write files there, list the names in it
// and read mode bits.
class FilesTest : public ::testing::Test {
  protected:
    static void write(const fs::path& path, const std::string& text) { vl::support::write_file(path, text); }
    std::set<std::string> names() const { return vl::support::names_in(dir_); }
    static unsigned mode_of(const fs::path& path) { return vl::support::mode_of(path); }

    // temp_ is declared before dir_ so that it is built first; dir_ is initialized from its path.
    const vl::support::TempDir temp_{"fileio"};
    const fs::path dir_ = temp_.path();
};

TEST(ParentOf, EveryComponentButTheLast) {
    // Trailing and repeated slashes are ignored, and a bare name has the empty parent. A path with
    // no last component, such as "" or only slashes, has no parent at all.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"/a/b/c.json", "/a/b"}, {"a/b", "a"},       {"b", ""},           {"/b", "/"},
        {"a//b//", "a"},         {"", std::nullopt}, {"/", std::nullopt}, {"///", std::nullopt},
    };
    for (const auto& [path, parent] : cases) {
        const auto found = parent_of(path);
        // Comparing native strings keeps the empty parent "" apart from no parent.
        EXPECT_EQ(found ? std::optional(found->native()) : std::nullopt, parent) << path;
    }
}

TEST_F(FilesTest, ANewFileIsTheOwnersAloneAndHoldsTheWholeText) {
    const fs::path target = dir_ / "config.json";
    // The last two arguments are the prefix and suffix of the temporary file's name; after success
    // only the target is left.
    ASSERT_TRUE(replace_file(target.string(), "{\n}", ".config.", ".json.tmp"));
    EXPECT_EQ(read_file(target.string()), "{\n}");
    EXPECT_EQ(mode_of(target), 0600u);
    EXPECT_EQ(names(), std::set<std::string>{"config.json"});
}

TEST_F(FilesTest, AnExistingFileIsReplacedWholeAndALinkIsReplacedNotFollowed) {
    const fs::path target = dir_ / "config.json";
    write(target, "a much longer old text than the new one");
    fs::permissions(target, fs::perms(0644));
    ASSERT_TRUE(replace_file(target.string(), "new", ".config.", ".json.tmp"));
    EXPECT_EQ(read_file(target.string()), "new");
    // The old file's 0644 is not carried over; the replacement always comes out 0600.
    EXPECT_EQ(mode_of(target), 0600u);

    const fs::path elsewhere = dir_ / "elsewhere";
    write(elsewhere, "kept");
    const fs::path link = dir_ / "link.json";
    fs::create_symlink(elsewhere, link);
    // The link itself is swapped for a regular file, so the file it pointed to keeps its text.
    ASSERT_TRUE(replace_file(link.string(), "replaced", ".config.", ".json.tmp"));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(read_file(link.string()), "replaced");
    EXPECT_EQ(read_file(elsewhere.string()), "kept");
}

TEST_F(FilesTest, AFailedReplacementLeavesTheTargetAndNoTemporaryFile) {
    // A directory with something in it can't be renamed over.
    const fs::path target = dir_ / "config.json";
    // A non-empty folder at the target makes the rename fail with EISDIR. The test checks that the
    // folder survives and no temporary file is left.
    fs::create_directories(target / "inside");
    const auto failed = replace_file(target.string(), "text", ".config.", ".json.tmp");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().step, ReplaceError::Step::Rename);
    EXPECT_EQ(failed.error().error, std::errc::is_a_directory);
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_EQ(names(), std::set<std::string>{"config.json"});

    // With the parent folder missing, the failure comes at opening the folder, and the error
    // carries that folder's path.
    const auto no_directory =
        replace_file((dir_ / "missing" / "config.json").string(), "text", ".c.", ".tmp");
    ASSERT_FALSE(no_directory);
    EXPECT_EQ(no_directory.error().step, ReplaceError::Step::OpenDirectory);
    EXPECT_EQ(no_directory.error().error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(no_directory.error().path, dir_ / "missing");

    // "/" has no parent, as ParentOf shows, so the replacement stops before any system call.
    EXPECT_EQ(replace_file("/", "text", ".c.", ".tmp").error().step, ReplaceError::Step::NoDirectory);
}

TEST_F(FilesTest, DirectoriesAreMadeWithTheirParentsAndAFileInTheWayIsAnError) {
    EXPECT_TRUE(create_directories((dir_ / "a" / "b" / "c").string()));
    EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b" / "c"));
    // Folders that already exist are a success, and so is the empty path.
    EXPECT_TRUE(create_directories((dir_ / "a" / "b").string()));
    EXPECT_TRUE(create_directories(""));

    write(dir_ / "plain", "x");
    // A regular file at the path itself gives EEXIST; one partway along the path gives ENOTDIR.
    EXPECT_EQ(create_directories((dir_ / "plain").string()), std::unexpected(os_error(EEXIST)));
    EXPECT_EQ(create_directories((dir_ / "plain" / "sub").string()), std::unexpected(os_error(ENOTDIR)));
}

TEST_F(FilesTest, DirectoriesMadeHaveTheModeAskedForAndOldOnesKeepTheirs) {
    // A known umask, restored afterwards, so the modes checked do not depend on the one the test
    // run inherited.
    const mode_t old_mask = ::umask(022);
    fs::create_directories(dir_ / "old");
    fs::permissions(dir_ / "old", fs::perms(0755));
    EXPECT_TRUE(create_directories((dir_ / "old" / "a" / "b").string(), 0700));
    ::umask(old_mask);
    // Only the two folders made here get 0700; the existing one keeps its 0755.
    EXPECT_EQ(mode_of(dir_ / "old"), 0755u);
    EXPECT_EQ(mode_of(dir_ / "old" / "a"), 0700u);
    EXPECT_EQ(mode_of(dir_ / "old" / "a" / "b"), 0700u);
}

TEST_F(FilesTest, ANewFileIsCreatedWithItsModeAndNeverOverAnExistingOneOrThroughALink) {
    const mode_t old_mask = ::umask(022);
    EXPECT_TRUE(create_file((dir_ / "new").string(), "text", 0600));
    ::umask(old_mask);
    EXPECT_EQ(read_file((dir_ / "new").string()), "text");
    EXPECT_EQ(mode_of(dir_ / "new"), 0600u);

    // An existing file is never overwritten, so its first text stays.
    EXPECT_EQ(create_file((dir_ / "new").string(), "other", 0600), std::unexpected(os_error(EEXIST)));
    EXPECT_EQ(read_file((dir_ / "new").string()), "text");

    // A dangling link at the name counts as taken. create_file fails with EEXIST and makes nothing
    // where the link points.
    fs::create_symlink(dir_ / "target", dir_ / "link");
    EXPECT_EQ(create_file((dir_ / "link").string(), "other", 0600), std::unexpected(os_error(EEXIST)));
    EXPECT_FALSE(fs::exists(dir_ / "target"));
    EXPECT_EQ(create_file((dir_ / "missing" / "f").string(), "", 0600), std::unexpected(os_error(ENOENT)));
}

// What create_file returns in a child process whose files may grow to
// `limit` bytes, as on a disk with that much room: the error's number, 0
// when it succeeds.
int create_file_with_room(const fs::path& path, const std::string& text, rlim_t limit) {
    // Forking keeps the file-size limit and the ignored SIGXFSZ in the child alone.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A write past the limit then fails with EFBIG rather than ending the child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit room{limit, limit};
        // 255 marks a failed setrlimit, apart from the errno values a case expects.
        if (::setrlimit(RLIMIT_FSIZE, &room) != 0) ::_exit(255);
        const auto created = create_file(path, text, 0600);
        ::_exit(created ? 0 : created.error().value());
    }
    int status = 0;
    // -1 also stands for a child that did not exit normally.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FilesTest, ANewFileThatCannotBeWrittenWholeIsRemovedAndItsErrorReturned) {
    // 64 KiB of room: "fits" writes exactly 65536 bytes, "one byte over" 65537 and "far over"
    // 327683.
    constexpr rlim_t kRoom = 64 * 1024;
    const struct {
        const char* name;
        std::size_t size;
        int error;
    } cases[] = {
        {"fits", kRoom, 0},
        // The first write stops at the limit, the next one fails.
        {"one byte over", kRoom + 1, EFBIG},
        {"far over", 5 * kRoom + 3, EFBIG},
    };
    for (const auto& c : cases) {
        const std::string text(c.size, 'x');
        EXPECT_EQ(create_file_with_room(dir_ / c.name, text, kRoom), c.error) << c.name;
    }
    // The files that failed were removed, so only "fits" is left.
    EXPECT_EQ(names(), std::set<std::string>{"fits"});
    EXPECT_EQ(read_file((dir_ / "fits").string()), std::string(kRoom, 'x'));
}

TEST_F(FilesTest, ReadingGivesTheBytesOrTheErrno) {
    // The length is given explicitly because the embedded NUL would otherwise end the string after
    // "nul".
    const std::string bytes("nul\0and \xff bytes", 15);
    std::ofstream(dir_ / "bytes", std::ios::binary) << bytes;
    EXPECT_EQ(read_file((dir_ / "bytes").string()), bytes);
    EXPECT_EQ(read_file((dir_ / "missing").string()), std::unexpected(os_error(ENOENT)));
    EXPECT_EQ(read_file(dir_.string()), std::unexpected(os_error(EISDIR)));

    // The two bytes after "caf" form one valid UTF-8 character, while the 0xff in "bytes" is never
    // valid UTF-8.
    std::ofstream(dir_ / "text", std::ios::binary) << "caf\xc3\xa9";
    EXPECT_EQ(read_text_file((dir_ / "text").string()), "caf\xc3\xa9");
    EXPECT_EQ(read_text_file((dir_ / "bytes").string()),
              std::unexpected(make_error_code(TextError::NotUtf8)));
    EXPECT_EQ(read_text_file(dir_.string()), std::unexpected(os_error(EISDIR)));
}

// What read_text_file_if_present gives: the text, "(none)" or the error.
std::string if_present(const fs::path& path) {
    // Text, absence and error are folded into one string so that each case is a single comparison.
    const auto text = read_text_file_if_present(path);
    if (!text) return "error: " + error_text(text.error());
    return text->value_or("(none)");
}

TEST_F(FilesTest, AFileThatIsNotThereIsNoneAndOneThatCannotBeReadIsAnError) {
    write(dir_ / "plain", "x");
    std::ofstream(dir_ / "bytes", std::ios::binary) << "\xff";
    // A missing file, a path under a regular file and a name too long to exist all count as
    // absent. Only a folder or bytes that are not UTF-8 are errors.
    const std::pair<fs::path, std::string> cases[] = {
        {dir_ / "plain", "x"},
        {dir_ / "missing", "(none)"},
        {dir_ / "plain" / "under", "(none)"},
        {dir_ / std::string(300, 'x'), "(none)"},
        {dir_, "error: Is a directory (os error 21)"},
        {dir_ / "bytes", "error: stream did not contain valid UTF-8"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(if_present(path), expected) << path;
}

// ---- a replacement that fails at each of its steps ------------------------------

// A system call that fails with `error_number`.
template <class Result = int>
auto failing(int error_number) {
    // Result lets one helper stand in for calls returning int and for write's ssize_t.
    return [error_number](auto&&...) -> Result {
        errno = error_number;
        return -1;
    };
}

// fsync failing at its `nth` call: 0 syncs the temporary file, 1 the folder.
std::function<int(int)> fsync_failing_at(int nth, int error_number) {
    // calls is kept in this one function object, and mutable lets it count up, so nth counts fsync
    // calls across the whole replacement.
    return [nth, error_number, calls = 0](int fd) mutable {
        return calls++ == nth ? failing(error_number)() : ::fsync(fd);
    };
}

// Counts the entries of /proc/self/fd, so a leaked descriptor shows up as a larger count after a
// call. The listing's own descriptor appears in both counts alike.
std::size_t open_descriptors() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// One planted failure, with the step and errno the replacement is expected to report.
struct Fault {
    std::string what;
    std::function<void(SystemCalls&)> plant;
    std::optional<ReplaceError::Step> step;  // none: the replacement succeeds
    int error_number = 0;                    // 0: the step has no system error
};

TEST_F(FilesTest, AReplacementFailingAtAnyStepLeavesAWholeFileAndNoTemporary) {
    using Step = ReplaceError::Step;
    // Every case starts from a fresh copy of the real table and changes only what it plants.
    const auto real = real_system_calls();
    const Fault faults[] = {
        {"the working directory unknown",
         [](SystemCalls& c) {
             // getcwd returns null with ENOENT; the relative target path below makes the
             // replacement ask for it.
             c.getcwd = [](char*, std::size_t) -> char* {
                 errno = ENOENT;
                 return nullptr;
             };
         },
         Step::WorkingDirectory, ENOENT},
        {"the folder not opened",
         [&](SystemCalls& c) {
             // Only opens with O_DIRECTORY fail, so the folder open is the step hit.
             c.open = [&](const char* path, int flags, unsigned mode) {
                 return (flags & O_DIRECTORY) != 0 ? failing(EMFILE)() : real.open(path, flags, mode);
             };
         },
         Step::OpenDirectory, EMFILE},
        {"the temporary file not created",
         [&](SystemCalls& c) {
             // Only creating opens fail, so the folder opens but the temporary file does not.
             c.open = [&](const char* path, int flags, unsigned mode) {
                 return (flags & O_CREAT) != 0 ? failing(EACCES)() : real.open(path, flags, mode);
             };
         },
         Step::CreateTemporary, EACCES},
        {"every temporary name taken",
         [&](SystemCalls& c) {
             // EEXIST on every create makes each temporary name look taken. That is reported as
             // TooManyTemporaries with no errno.
             c.open = [&](const char* path, int flags, unsigned mode) {
                 return (flags & O_CREAT) != 0 ? failing(EEXIST)() : real.open(path, flags, mode);
             };
         },
         Step::TooManyTemporaries, 0},
        {"nothing written", [](SystemCalls& c) { c.write = failing<ssize_t>(ENOSPC); }, Step::Write, ENOSPC},
        {"half written, then a failure",
         [&](SystemCalls& c) {
             // The first write puts half the text into the temporary file and the second fails, so
             // the partial temporary must go and the target keeps "old".
             c.write = [&, calls = 0](int fd, const void* data, std::size_t size) mutable {
                 return calls++ == 0 ? real.write(fd, data, size / 2) : failing<ssize_t>(EIO)();
             };
         },
         Step::Write, EIO},
        {"written a byte at a time through interruptions",
         [&](SystemCalls& c) {
             // Even calls fail with EINTR and odd ones write one byte; the replacement is still
             // expected to succeed.
             c.write = [&, calls = 0](int fd, const void* data, std::size_t) mutable {
                 return calls++ % 2 == 0 ? failing<ssize_t>(EINTR)() : real.write(fd, data, 1);
             };
         },
         std::nullopt},
        {"the temporary file not synced", [](SystemCalls& c) { c.fsync = fsync_failing_at(0, EIO); },
         Step::Write, EIO},
        {"the temporary file failing as it closes",
         [&](SystemCalls& c) {
             // The descriptor is really closed before EIO is reported, so close fails without
             // leaking, and the failure counts as part of Write.
             c.close = [&](int fd) {
                 real.close(fd);
                 return failing(EIO)();
             };
         },
         Step::Write, EIO},
        {"the rename refused", [](SystemCalls& c) { c.rename = failing(EXDEV); }, Step::Rename, EXDEV},
        {"the folder not synced", [](SystemCalls& c) { c.fsync = fsync_failing_at(1, EIO); },
         Step::SyncDirectory, EIO},
        {"a folder that can't be synced", [](SystemCalls& c) { c.fsync = fsync_failing_at(1, EINVAL); },
         std::nullopt},
    };
    const fs::path target = dir_ / "config.json";
    // A relative path, so that the working directory is asked for.
    const fs::path relative = fs::relative(target);
    for (const Fault& fault : faults) {
        // Reset before each case, since cases that get past the rename leave "new text" behind.
        write(target, "old");
        SystemCalls calls = real;
        fault.plant(calls);
        // Counted right before the call, so that each case checks only its own descriptors.
        const std::size_t descriptors = open_descriptors();
        const auto replaced = replace_file(relative, "new text", ".config.", ".json.tmp", calls);
        // Past the rename the new file is in place, wholly.
        const bool renamed = !fault.step || *fault.step == Step::SyncDirectory;
        // The step is compared as an optional, so success and each failing step are checked by one
        // comparison.
        EXPECT_EQ(replaced ? std::nullopt : std::optional(replaced.error().step), fault.step) << fault.what;
        if (!replaced) {
            // Steps that have no system error, such as TooManyTemporaries, expect the value 0.
            EXPECT_EQ(replaced.error().error.value(), fault.error_number) << fault.what;
        }
        EXPECT_EQ(read_file(target), renamed ? "new text" : "old") << fault.what;
        // Whatever the failure, the only name left in the folder is the target.
        EXPECT_EQ(names(), std::set<std::string>{"config.json"}) << fault.what;
        EXPECT_EQ(open_descriptors(), descriptors) << fault.what;
    }
}

TEST(ErrorText, OperatingSystemErrorsCarryTheirNumberAndOthersTheirText) {
    // OS errors get their errno number appended as "(os error N)", whether given as a bare int or
    // in the system or generic category. Other errors give their message alone.
    EXPECT_EQ(error_text(EACCES), "Permission denied (os error 13)");
    EXPECT_EQ(error_text(std::error_code(ENOENT, std::system_category())),
              "No such file or directory (os error 2)");
    EXPECT_EQ(error_text(std::make_error_code(std::errc::is_a_directory)), "Is a directory (os error 21)");
    EXPECT_EQ(error_text(TextError::NotUtf8), "stream did not contain valid UTF-8");
}

// The owner, root included, is held to the owner's write bit; anyone else
// gets the system's answer, which lets root write another user's file.
TEST_F(FilesTest, AFileIsWritableAsItsBitsSayForItsOwner) {
    write(dir_ / "plain", "");
    // Writes "x" and then sets the exact mode bits, so each case starts from a fresh file.
    const auto with_mode = [](const fs::path& path, unsigned mode) {
        write(path, "x");
        fs::permissions(path, fs::perms(mode));
    };
    const struct {
        std::string what;
        std::function<void(const fs::path&)> make;
        int error_number;  // 0: writable
    } cases[] = {
        {"the owner's own", [&](const fs::path& p) { with_mode(p, 0600); }, 0},
        {"only writable", [&](const fs::path& p) { with_mode(p, 0200); }, 0},
        {"read-only to its owner", [&](const fs::path& p) { with_mode(p, 0400); }, EACCES},
        {"writable by the others only", [&](const fs::path& p) { with_mode(p, 0466); }, EACCES},
        {"read-only, but someone else's",
         [&](const fs::path& p) {
             with_mode(p, 0444);
             // Only root can give a file away; anyone else keeps it, read-only.
             if (::geteuid() == 0) {
                 // Giving the file to uid 1 makes root a non-owner, so the system's answer, which
                 // lets root write, applies.
                 ASSERT_EQ(::chown(p.c_str(), 1, static_cast<gid_t>(-1)), 0);
             }
         },
         ::geteuid() == 0 ? 0 : EACCES},
        {"not there", [](const fs::path&) {}, 0},
    };
    // Every case reuses the same name and removes the file afterwards; a file that is not there
    // counts as writable.
    for (const auto& c : cases) {
        const fs::path path = dir_ / "file";
        c.make(path);
        const auto writable = check_writable(path);
        EXPECT_EQ(writable ? 0 : writable.error().value(), c.error_number) << c.what;
        fs::remove(path);
    }
    // A path under a regular file is an error, not absent.
    EXPECT_EQ(check_writable(dir_ / "plain" / "under").error(), os_error(ENOTDIR));
}

TEST_F(FilesTest, LinksResolveToTheFileAtTheirEnd) {
    write(dir_ / "real", "x");
    fs::create_directories(dir_ / "sub");
    // A relative link target is read against the link's own folder, so "../real" from sub names
    // real.
    fs::create_symlink("../real", dir_ / "sub" / "relative");
    fs::create_symlink(dir_ / "sub" / "relative", dir_ / "absolute");
    fs::create_symlink("nowhere", dir_ / "dangling");
    fs::create_symlink("loop", dir_ / "loop");
    EXPECT_EQ(resolve_links((dir_ / "real").string()), (dir_ / "real").string());
    // The result keeps "sub/../real" as joined, without normalizing it.
    EXPECT_EQ(resolve_links((dir_ / "sub" / "relative").string()), (dir_ / "sub" / "../real").string());
    // A chain is followed link by link: absolute leads to sub/relative and then on to real.
    EXPECT_EQ(resolve_links((dir_ / "absolute").string()), (dir_ / "sub" / "../real").string());
    // A dangling link resolves to the path it names even though nothing is there, and a plain
    // missing path comes back as it is.
    EXPECT_EQ(resolve_links((dir_ / "dangling").string()), (dir_ / "nowhere").string());
    EXPECT_EQ(resolve_links((dir_ / "missing").string()), (dir_ / "missing").string());
    // A link to itself never ends, so ELOOP is returned.
    EXPECT_EQ(resolve_links((dir_ / "loop").string()), std::unexpected(os_error(ELOOP)));

    // Replacing at the resolved path writes the real file and leaves the link chain standing,
    // unlike replacing at a link, which swaps the link itself.
    ASSERT_TRUE(replace_file(*resolve_links((dir_ / "absolute").string()), "new", ".r.", ".tmp"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "absolute"));
    EXPECT_EQ(read_file((dir_ / "real").string()), "new");
}

}  // namespace
}  // namespace fileio
