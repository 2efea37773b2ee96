/*
 * Tests init and the profile commands on a configuration file in a fresh temporary home, through
 * cmd_init_at and cmd_profile_at, which take the path. The ConfigTest helpers write the file and
 * read back its text and mode. The tests cover creation with mode 0600, which profile becomes the
 * default, members kept through a rewrite, and files that will not load, which are left alone and
 * never quoted. They also cover symlinked files, read-only files, a planted lock name, list
 * layout, delete and set-default.
 */
#include "app/init_profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/files.h"
#include "support/temp_dir.h"

namespace vl::app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// What list prints when there is no profile, whether the file is missing, empty or has no
// profiles.
constexpr const char* kNoProfiles =
    "(no profiles -- create one with `vorrel-linear init --profile <name> --api-key <key>`)\n";
// The message for a missing key; set-default of an unknown profile also gives it.
constexpr const char* kNoKey =
    "no Linear API key found (tried ~/.linearctl/config.json, $LINEAR_API_KEY, op read)";

CommandOutput printed(std::string out) {
    return {std::move(out), "", 0};
}

// The expected error from a command that could not read or write the file.
std::unexpected<records::BackendError> unavailable(std::string text) {
    return std::unexpected(records::BackendError(records::Unavailable{std::move(text)}));
}

class ConfigTest : public ::testing::Test {
  protected:
    // The temporary directory is given the config path relative to home, ".linearctl/config.json".
    void write(const std::string& text) const { home_dir_.write(path_.lexically_relative(home_), text); }
    // A read failure gives "<unreadable>", so a comparison fails instead of the test stopping.
    std::string content() const { return support::read_file(path_).value_or("<unreadable>"); }
    unsigned mode() const { return support::mode_of(path_); }
    ConfigCommandResult init(std::optional<std::string> profile, std::optional<std::string> key) const {
        return cmd_init_at(path_, profile, key);
    }
    ConfigCommandResult profile(const cli::ProfileCommands& command) const {
        return cmd_profile_at(path_, command);
    }

    support::TempDir home_dir_{"init-profile"};
    const fs::path home_ = home_dir_.path();
    const fs::path path_ = home_ / ".linearctl" / "config.json";
};

TEST_F(ConfigTest, InitCreatesTheDirectoryAndAFileForTheOwnerOnly) {
    // The file is written with two-space indentation and no final newline, its three members in
    // this order.
    EXPECT_EQ(init(std::nullopt, "K"), printed("initialized default Linear API key\n"));
    EXPECT_EQ(content(), "{\n  \"currentKey\": \"K\",\n  \"profiles\": {},\n  \"defaultProfile\": null\n}");
    EXPECT_EQ(mode(), 0600u);
}

TEST_F(ConfigTest, InitWithAProfileAddsItAndMakesTheFirstOneTheDefault) {
    // The first profile becomes the default and the second does not take it over. Initializing
    // "work" again replaces its key, even with an empty one.
    EXPECT_EQ(init("work", "K"), printed("initialized profile: work\n"));
    EXPECT_EQ(init("home", "L"), printed("initialized profile: home\n"));
    EXPECT_EQ(init("work", ""), printed("initialized profile: work\n"));
    // currentKey is null because no default key was ever set; the profiles are written in byte
    // order.
    EXPECT_EQ(
        content(),
        "{\n  \"currentKey\": null,\n  \"profiles\": {\n    \"home\": {\n      \"apiKey\": \"L\"\n    },\n"
        "    \"work\": {\n      \"apiKey\": \"\"\n    }\n  },\n  \"defaultProfile\": \"work\"\n}");
}

TEST_F(ConfigTest, InitKeepsADefaultThatNamesNoProfileAndTheOtherMembers) {
    // The default names no profile, "theme" is a member the program does not use, and the profile
    // carries an extra "org". All three must survive.
    write(R"({"defaultProfile": "gone", "theme": [1, 2], "profiles": {"w": {"apiKey": "A", "org": "x"}}})");
    fs::permissions(path_, fs::perms(0644));
    EXPECT_EQ(init("w", "B"), printed("initialized profile: w\n"));
    EXPECT_EQ(init(std::nullopt, "C"), printed("initialized default Linear API key\n"));
    // The unknown member is written after the three known ones, and "org" after "apiKey".
    EXPECT_EQ(content(),
              "{\n  \"currentKey\": \"C\",\n  \"profiles\": {\n    \"w\": {\n      \"apiKey\": \"B\",\n"
              "      \"org\": \"x\"\n    }\n  },\n  \"defaultProfile\": \"gone\",\n  \"theme\": [\n    1,\n  "
              "  2\n  ]\n}");
    // A rewrite never leaves the keys readable by others.
    EXPECT_EQ(mode(), 0600u);
}

TEST_F(ConfigTest, InitRefusesWithoutAKeyOrAHome) {
    // A missing key is a usage error, status 2, refused before the directory is made.
    EXPECT_EQ(init("work", std::nullopt), (CommandOutput{"", "error: --api-key is required for init\n", 2}));
    EXPECT_FALSE(fs::exists(path_.parent_path()));
    // Without a path, init fails with the no-key message.
    EXPECT_EQ(cmd_init_at(std::nullopt, std::nullopt, "K"), unavailable(kNoKey));
}

TEST_F(ConfigTest, AFileThatWontLoadIsLeftAsItIsAndNotQuoted) {
    struct Case {
        std::string text;
        std::string message;
    };
    // An empty file, a truncated one, a wrong type, and a byte that is not UTF-8, which is an I/O
    // error rather than a parse error.
    const Case cases[] = {
        {"", "~/.linearctl/config.json malformed: EOF while parsing a value at line 1 column 0"},
        {R"({"currentKey": "lin_api_secret")",
         "~/.linearctl/config.json malformed: EOF while parsing an object at line 1 column 31"},
        {R"({"profiles": {"w": "lin_api_secret"}})",
         "~/.linearctl/config.json malformed: invalid type: string, expected struct LinearctlProfile at line "
         "1 "
         "column 35"},
        {"{\"currentKey\": \"lin_api_\xff\"}",
         "io error reading auth source: stream did not contain valid UTF-8"},
    };
    for (const Case& c : cases) {
        write(c.text);
        const std::string backend_message = "backend unavailable: " + c.message;
        // All five commands fail alike, list and delete included, with the same message and exit
        // code 6.
        const auto results = {init(std::nullopt, "K"), init("w", "K"), profile(cli::ProfileList{}),
                              profile(cli::ProfileDelete{"w"}), profile(cli::ProfileSetDefault{"w"})};
        for (const auto& result : results) {
            ASSERT_FALSE(result) << c.text;
            EXPECT_EQ(result.error().message(), backend_message);
            // Whatever the parse error, the key text from the file never appears in the message.
            EXPECT_THAT(result.error().message(), Not(HasSubstr("secret")));
            EXPECT_EQ(result.error().exit_code(), 6);
        }
        EXPECT_EQ(content(), c.text);
    }
}

TEST_F(ConfigTest, ADirectoryInPlaceOfTheFileIsAnIoError) {
    // A directory at the file's path fails both a write and a read with EISDIR.
    fs::create_directories(path_);
    const auto is_a_directory = unavailable("io error reading auth source: Is a directory (os error 21)");
    EXPECT_EQ(init(std::nullopt, "K"), is_a_directory);
    EXPECT_EQ(profile(cli::ProfileList{}), is_a_directory);
    // A file where a folder on the way should be.
    fs::remove_all(home_ / ".linearctl");
    // A plain file where the .linearctl directory should be makes the directory's creation fail
    // with EEXIST.
    std::ofstream(home_ / ".linearctl") << "";
    EXPECT_EQ(init(std::nullopt, "K"),
              unavailable("io error reading auth source: File exists (os error 17)"));
}

// A configuration kept elsewhere and linked in stays linked: every command
// that writes rewrites the file at the end of the links.
TEST_F(ConfigTest, ALinkedFileIsUpdatedThroughItsLinkAndTheLinkStays) {
    fs::create_directories(home_ / "dotfiles" / "linear");
    const fs::path real = home_ / "dotfiles" / "linear" / "config.json";
    std::ofstream(real)
        << R"({"profiles": {"a": {"apiKey": "A"}, "b": {"apiKey": "B"}}, "defaultProfile": "a"})";
    fs::create_directories(path_.parent_path());
    // A relative link to a relative link, as dotfile managers make them.
    fs::create_symlink("linear/config.json", home_ / "dotfiles" / "current.json");
    fs::create_symlink("../dotfiles/current.json", path_);

    // Three writes in a row, each going through both links to the real file.
    EXPECT_EQ(init("c", "C"), printed("initialized profile: c\n"));
    EXPECT_EQ(profile(cli::ProfileDelete{"a"}), printed("deleted profile: a\n"));
    EXPECT_EQ(profile(cli::ProfileSetDefault{"c"}), printed("default profile set to: c\n"));

    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(fs::read_symlink(path_), "../dotfiles/current.json");
    EXPECT_TRUE(fs::is_symlink(home_ / "dotfiles" / "current.json"));
    EXPECT_EQ(content(),
              "{\n  \"currentKey\": null,\n  \"profiles\": {\n    \"b\": {\n      \"apiKey\": \"B\"\n    },\n"
              "    \"c\": {\n      \"apiKey\": \"C\"\n    }\n  },\n  \"defaultProfile\": \"c\"\n}");
    // The temporary file went beside the real file, and nothing is left of it.
    EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()), 1);
    // The home's .linearctl directory still holds only the link.
    EXPECT_EQ(std::distance(fs::directory_iterator(path_.parent_path()), fs::directory_iterator()), 1);
}

// Every command that writes, with what it prints when it may.
struct Change {
    // Each command takes the path as ConfigPath, so the same change can run on any path the test
    // gives it.
    std::function<ConfigCommandResult(const ConfigPath&)> run;
    std::string said;
};
// The four commands that write; each succeeds on kTwoProfiles once it is allowed to save.
const Change kChanges[] = {
    {[](const ConfigPath& path) { return cmd_init_at(path, std::nullopt, "K2"); },
     "initialized default Linear API key\n"},
    {[](const ConfigPath& path) { return cmd_init_at(path, "n", "N"); }, "initialized profile: n\n"},
    {[](const ConfigPath& path) { return cmd_profile_at(path, cli::ProfileSetDefault{"b"}); },
     "default profile set to: b\n"},
    {[](const ConfigPath& path) { return cmd_profile_at(path, cli::ProfileDelete{"a"}); },
     "deleted profile: a\n"},
};
// Profiles "a" and "b" both exist and "a" is the default, so setting "b" as default and deleting
// "a" are both real changes.
constexpr const char* kTwoProfiles =
    R"({"currentKey": "K", "profiles": {"a": {}, "b": {}}, "defaultProfile": "a"})";

// A file whose owner took away the write bit is kept as it is, bytes and
// mode, by every command that would replace it; root is held to that bit as
// well. Given the bit back, the same commands save it.
TEST_F(ConfigTest, AFileItsOwnerMayNotWriteIsRefusedAndKeptAsItIs) {
    const auto denied = unavailable("io error reading auth source: Permission denied (os error 13)");
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.said);
        write(kTwoProfiles);
        // Read-only for the owner: every change must be refused with EACCES.
        fs::permissions(path_, fs::perms(0400));
        EXPECT_EQ(change.run(path_), denied);
        EXPECT_EQ(content(), kTwoProfiles);
        EXPECT_EQ(mode(), 0400u);
        fs::permissions(path_, fs::perms(0600));
        // Once the owner may write again, the same change succeeds, rewrites the file and keeps
        // its mode at 0600.
        EXPECT_EQ(change.run(path_), printed(change.said));
        EXPECT_NE(content(), kTwoProfiles);
        EXPECT_EQ(mode(), 0600u);
    }
    // Through a link, the file at its end is the one asked.
    const fs::path real = home_ / "kept.json";
    std::ofstream(real) << kTwoProfiles;
    fs::permissions(real, fs::perms(0400));
    fs::remove(path_);
    fs::create_symlink(real, path_);
    EXPECT_EQ(init("n", "N"), denied);
    EXPECT_EQ(support::read_file(real), kTwoProfiles);
    // A change that writes nothing is not refused.
    EXPECT_EQ(profile(cli::ProfileDelete{"x"}), (CommandOutput{"", "error: profile not found: x\n", 1}));
    // List reads the read-only file without complaint.
    EXPECT_EQ(profile(cli::ProfileList{}), printed("  a  [default]\n  b  \n"));
}

// Anything at the lock's name but a lock file (a folder, a link planted
// there) refuses every change, and the file stays as it was; nothing is
// made where a link points. A run that changes nothing ends as it would.
TEST_F(ConfigTest, ALockNameTakenByAnythingButALockFileRefusesEveryChange) {
    // The lock lives beside the configuration, at its name with ".lock" added.
    const fs::path lock_path = home_ / ".linearctl" / "config.json.lock";
    const fs::path outside = home_ / "outside";
    const struct {
        std::function<void()> plant;
        std::string error;
    } plants[] = {
        {[&] { fs::create_directory(lock_path); }, "Is a directory (os error 21)"},
        {[&] { fs::create_symlink(outside, lock_path); }, "Too many levels of symbolic links (os error 40)"},
    };
    for (const auto& plant : plants) {
        SCOPED_TRACE(plant.error);
        write(kTwoProfiles);
        plant.plant();
        for (const Change& change : kChanges) {
            EXPECT_EQ(change.run(path_), unavailable("io error reading auth source: " + plant.error));
        }
        EXPECT_EQ(content(), kTwoProfiles);
        EXPECT_FALSE(fs::exists(outside));
        // Deleting an unknown name and listing write nothing, so they end exactly as they would
        // without the planted lock.
        EXPECT_EQ(profile(cli::ProfileDelete{"x"}), (CommandOutput{"", "error: profile not found: x\n", 1}));
        EXPECT_EQ(profile(cli::ProfileList{}), printed("  a  [default]\n  b  \n"));
        // The planted entry is removed so the next plant starts from a clean directory.
        fs::remove(lock_path);
    }
    // Without a file, init makes none either.
    fs::remove(path_);
    // With no configuration at all, init still stops at the lock and creates neither the file nor
    // the link's target.
    fs::create_symlink(outside, lock_path);
    EXPECT_EQ(init(std::nullopt, "K"),
              unavailable("io error reading auth source: Too many levels of symbolic links (os error 40)"));
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_FALSE(fs::exists(outside));
}

TEST_F(ConfigTest, ListShowsNamesInByteOrderPaddedWithTheDefaultMarked) {
    // The placeholder is printed for a missing path, a missing file and an empty profiles object
    // alike.
    EXPECT_EQ(profile(cli::ProfileList{}), printed(kNoProfiles));
    EXPECT_EQ(cmd_profile_at(std::nullopt, cli::ProfileList{}), printed(kNoProfiles));
    write(R"({"currentKey": "K", "profiles": {}})");
    EXPECT_EQ(profile(cli::ProfileList{}), printed(kNoProfiles));

    write(R"({"profiles": {"b": {"apiKey": "B"}, "a": {}, "cc": {"apiKey": "C"}}, "defaultProfile": "b"})");
    // The names are in byte order and padded to two; "[default]" follows the two-space gap, and
    // rows without it keep their trailing spaces.
    EXPECT_EQ(profile(cli::ProfileList{}), printed("  a   \n  b   [default]\n  cc  \n"));

    // No default, no mark, even for a profile named "default"; the width is
    // the longest name's bytes, the padding counts characters.
    write(R"({"profiles": {"default": {}, "é": {}, "B": {}}})");
    // "default" sets the width at seven. "é" counts as one character, so it gets six spaces of
    // padding plus two.
    EXPECT_EQ(profile(cli::ProfileList{}), printed("  B        \n  default  \n  é        \n"));
    // The names are the user's own: shown as stored and padded by their own
    // length, as init and delete print them.
    write(R"({"profiles": {"\u001b[1mx": {}, "b": {}}, "defaultProfile": "b"})");
    // The raw name is five bytes and five characters, so "b" is padded with four spaces before the
    // gap and its mark.
    EXPECT_EQ(profile(cli::ProfileList{}), printed("  \x1b[1mx  \n  b      [default]\n"));
}

TEST_F(ConfigTest, DeleteRemovesTheProfileAndPassesTheDefaultOn) {
    write(
        R"({"currentKey": "K", "profiles": {"a": {}, "b": {"apiKey": "B"}, "c": {}}, "defaultProfile": "b"})");
    // Deleting the default passes it on, here to "a", while currentKey is left alone.
    EXPECT_EQ(profile(cli::ProfileDelete{"b"}), printed("deleted profile: b\n"));
    EXPECT_THAT(content(), HasSubstr("\"defaultProfile\": \"a\""));
    EXPECT_THAT(content(), HasSubstr("\"currentKey\": \"K\""));
    // Deleting a profile that is not the default leaves the default where it is.
    EXPECT_EQ(profile(cli::ProfileDelete{"c"}), printed("deleted profile: c\n"));
    EXPECT_THAT(content(), HasSubstr("\"defaultProfile\": \"a\""));
    // Deleting the last profile sets defaultProfile to null and leaves an empty profiles object.
    EXPECT_EQ(profile(cli::ProfileDelete{"a"}), printed("deleted profile: a\n"));
    EXPECT_EQ(content(), "{\n  \"currentKey\": \"K\",\n  \"profiles\": {},\n  \"defaultProfile\": null\n}");
}

TEST_F(ConfigTest, DeleteOfAnUnknownNameEndsWith1AndLeavesTheFile) {
    const CommandOutput not_found{"", "error: profile not found: w\n", 1};
    // An unknown name fails with status 1, with no file and with no path alike.
    EXPECT_EQ(profile(cli::ProfileDelete{"w"}), not_found);
    EXPECT_EQ(cmd_profile_at(std::nullopt, cli::ProfileDelete{"w"}), not_found);
    const std::string text = R"({"profiles": {"W": {}}})";
    write(text);
    // Names are matched exactly: "W" is not "w", and the file is not touched.
    EXPECT_EQ(profile(cli::ProfileDelete{"w"}), not_found);
    EXPECT_EQ(content(), text);
}

TEST_F(ConfigTest, SetDefaultNeedsAnExistingProfile) {
    // An unknown profile gives the no-key message, both with no file and with no path.
    EXPECT_EQ(profile(cli::ProfileSetDefault{"w"}), unavailable(kNoKey));
    EXPECT_EQ(cmd_profile_at(std::nullopt, cli::ProfileSetDefault{"w"}), unavailable(kNoKey));
    const std::string text = R"({"currentKey": "K", "profiles": {"w": {"apiKey": "W"}}})";
    write(text);
    // An unknown name leaves the existing file unchanged.
    EXPECT_EQ(profile(cli::ProfileSetDefault{"x"}), unavailable(kNoKey));
    EXPECT_EQ(content(), text);
    // Setting an existing profile rewrites the file in the full layout, with currentKey kept.
    EXPECT_EQ(profile(cli::ProfileSetDefault{"w"}), printed("default profile set to: w\n"));
    EXPECT_EQ(
        content(),
        "{\n  \"currentKey\": \"K\",\n  \"profiles\": {\n    \"w\": {\n      \"apiKey\": \"W\"\n    }\n  },\n"
        "  \"defaultProfile\": \"w\"\n}");
}

}  // namespace
}  // namespace vl::app
