/*
 * Tests load_at_file, which turns an "@path" value into the text of that file and otherwise
 * returns the value as given. Each test works in its own directory under the test temp dir. Real
 * files, symlinks, a fifo and an unreadable file are built there and checked against the exact
 * result or error each should produce. The checks include which refusal wins when one file breaks
 * several rules.
 */
#include "backend/lc/at_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace vl::backend::lc {
namespace {

namespace fs = std::filesystem;

class LoadAtFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The pid in the name keeps parallel test processes apart, and removing first clears
        // anything a crashed run left behind.
        dir_ = fs::path(::testing::TempDir()) / ("at-file-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "real");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode writes the bytes exactly, so the null bytes and the bytes meant to fail UTF-8
    // checking land on disk unchanged.
    std::string write(const std::string& name, std::string_view bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

records::BackendError unavailable(std::string text) {
    return records::Unavailable{std::move(text)};
}

// A value names a file only when its first non-blank character is "@", so these all come back
// untouched from either source.
TEST_F(LoadAtFile, ValuesThatNameNoFilePassUnchanged) {
    for (const char* value : {"", "   ", "plain text", " keep spaces \n", "someone@example.com", "x @y"}) {
        EXPECT_EQ(load_at_file(value), value);
        EXPECT_EQ(load_at_file(value, ValueSource::StandardInput), value);
    }
    // Text from standard input never names a file, whatever it holds.
    const std::string secret = write("secret", "key");
    // Under ValueSource::StandardInput even a bare "@", a path to a real file, or a path to a
    // missing one is returned as text.
    for (const std::string& value :
         std::vector<std::string>{"@", "  @  ", "@" + secret, " @" + secret + "\n", "@" + path("absent")}) {
        EXPECT_EQ(load_at_file(value, ValueSource::StandardInput), value);
    }
}

TEST_F(LoadAtFile, ReadsTheFileNamedBetweenTheAtAndTheTrailingWhiteSpace) {
    const std::string file = write("note.md", "one line\n");
    EXPECT_EQ(load_at_file("@" + file), "one line\n");
    // Blanks before the "@" and trailing white space after the path are dropped before the file is
    // read.
    EXPECT_EQ(load_at_file("  \t@" + file + "  \n"), "one line\n");
    // White space right after the "@" belongs to the name.
    write(" spaced", "spaced name");
    // "@ " keeps the blank, so the path starts with a space, names nothing and fails with ENOENT.
    EXPECT_EQ(load_at_file("@ " + dir_.string() + "/ spaced"),
              std::unexpected(records::BackendError(records::Io::from_errno(ENOENT))));
    EXPECT_EQ(load_at_file("@" + dir_.string() + "/ spaced"), "spaced name");
    EXPECT_EQ(load_at_file("@" + write("empty", "")), "");
}

// The rows fix this order. An empty path comes first, then a symlink as the last component,
// refused even when dangling and so before any existence check, while a symlinked folder earlier
// in the path is followed. Directories and other non-regular files come next, then the size limit,
// then null bytes, and last UTF-8, so a null byte is reported before invalid UTF-8.
TEST_F(LoadAtFile, RefusalsInTheirFixedOrder) {
    const std::string text = write("text", "text");
    fs::create_symlink(text, dir_ / "link");
    fs::create_symlink(dir_ / "missing", dir_ / "dangling");
    fs::create_directory_symlink(dir_ / "real", dir_ / "linked-dir");
    write("real/inside", "through a linked folder");
    // The messages put kAtFileLimit at 1048576, so limit is accepted, over is 1048577 bytes and
    // over_with_nul 1048578. The latter's null byte goes unreported because size is checked first.
    const std::string limit(kAtFileLimit, 'a');
    const std::string over = limit + "a";
    const std::string over_with_nul = over + std::string(1, '\0');
    ::mkfifo(path("fifo").c_str(), 0600);

    const struct {
        std::string value;
        std::expected<std::string, records::BackendError> want;
    } table[] = {
        {"@", std::unexpected(unavailable("@file path is empty"))},
        {" @ \n", std::unexpected(unavailable("@file path is empty"))},
        {"@" + path("absent"), std::unexpected(records::Io::from_errno(ENOENT))},
        {"@" + path("link"), std::unexpected(unavailable("refusing to follow symlink " + path("link") +
                                                         " (pass --follow-symlinks to override)"))},
        {"@" + path("dangling"),
         std::unexpected(unavailable("refusing to follow symlink " + path("dangling") +
                                     " (pass --follow-symlinks to override)"))},
        {"@" + path("linked-dir/inside"), "through a linked folder"},
        {"@" + path("real"), std::unexpected(records::Io::from_errno(EISDIR))},
        {"@" + path("fifo"), std::unexpected(records::Io{path("fifo") + " is not a regular file"})},
        {"@" + write("limit", limit), limit},
        {"@" + write("over", over),
         std::unexpected(unavailable("@file " + path("over") + " is 1048577 bytes; max is 1048576"))},
        {"@" + write("over-nul", over_with_nul),
         std::unexpected(unavailable("@file " + path("over-nul") + " is 1048578 bytes; max is 1048576"))},
        {"@" + write("nul", std::string("a\0b", 3)),
         std::unexpected(
             unavailable("@file " + path("nul") + " contains a null byte; refusing binary input"))},
        {"@" + write("bad-utf8", "\xC3\x28"),
         std::unexpected(unavailable("@file " + path("bad-utf8") + " is not valid UTF-8"))},
        {"@" + write("nul-bad-utf8", std::string("\xC3\0", 2)),
         std::unexpected(
             unavailable("@file " + path("nul-bad-utf8") + " contains a null byte; refusing binary input"))},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.value.substr(0, 200));
        EXPECT_EQ(load_at_file(row.value), row.want);
    }
}

TEST_F(LoadAtFile, AnUnreadableFileIsAnIoError) {
    // Root ignores permission bits, so chmod 0 would not produce EACCES there.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string file = write("secret", "x");
    ::chmod(file.c_str(), 0);
    EXPECT_EQ(load_at_file("@" + file),
              std::unexpected(records::BackendError(records::Io::from_errno(EACCES))));
}

}  // namespace
}  // namespace vl::backend::lc
