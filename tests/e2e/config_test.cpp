// init and profile against the configuration file under a temporary HOME,
// and the lock files beside it and beside the alias registry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "e2e/harness.h"
#include "support/files.h"

namespace vl::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Relative to the sandbox home, as sandbox.read and sandbox.write take it.
constexpr std::string_view kConfig = ".linearctl/config.json";
// Printed with status 0 whenever there is no profile to list, including when HOME is unset (724).
const std::string kNoProfiles =
    "(no profiles -- create one with `vorrel-linear init --profile <name> --api-key <key>`)\n";

// A run that succeeds, printing out on stdout with nothing on stderr.
Outcome printed(std::string out) {
    return {std::move(out), "", 0};
}

using support::mode_of;

// A key-only init sets currentKey and writes two-space-indented JSON with no final newline. The
// file is readable and writable by its owner alone, mode 0600.
TEST(Config, InitCreatesAFileForTheOwnerOnlyWithTheDefaults) {
    Sandbox sandbox;
    EXPECT_EQ(run(sandbox, {.words = {"init", "--api-key", "K"}}),
              printed("initialized default Linear API key\n"));
    EXPECT_EQ(sandbox.read(kConfig),
              "{\n  \"currentKey\": \"K\",\n  \"profiles\": {},\n  \"defaultProfile\": null\n}");
    EXPECT_EQ(mode_of(sandbox.home() / kConfig), 0600u);
}

TEST(Config, ProfilesAreAddedListedAndDeleted) {
    Sandbox sandbox;
    EXPECT_EQ(run(sandbox, {.words = {"profile", "list"}}), printed(kNoProfiles));
    // init takes its own --profile, which wins over the global one (-P).
    EXPECT_EQ(run(sandbox, {.words = {"init", "-p", "b", "-a", "B"}}), printed("initialized profile: b\n"));
    // The global -P x is given, yet the profile made is cc.
    EXPECT_EQ(run(sandbox, {.words = {"-P", "x", "init", "--profile", "cc", "--api-key", "C"}}),
              printed("initialized profile: cc\n"));
    // A key-only init only sets currentKey; b stays the default.
    EXPECT_EQ(run(sandbox, {.words = {"init", "-a", "K"}}), printed("initialized default Linear API key\n"));
    // a is made after b and does not become the default, so the first profile made keeps it.
    EXPECT_EQ(run(sandbox, {.words = {"init", "-p", "a", "-a", "A"}}), printed("initialized profile: a\n"));

    // Names padded to the longest plus two ("cc" gets two spaces, "a" three), with the default
    // marked.
    const Outcome listed = printed("  a   \n  b   [default]\n  cc  \n");
    EXPECT_EQ(run(sandbox, {.words = {"profile", "list"}}), listed);
    // profile list prints the same text for --format json on a terminal.
    EXPECT_EQ(run(sandbox, {.words = {"profile", "list", "--format", "json"}, .terminal = Terminal::Stdout}),
              listed);

    EXPECT_EQ(run(sandbox, {.words = {"profile", "set-default", "cc"}}),
              printed("default profile set to: cc\n"));
    EXPECT_EQ(run(sandbox, {.words = {"profile", "delete", "cc"}}), printed("deleted profile: cc\n"));
    // Deleting cc, the default, left a as the default here.
    EXPECT_EQ(run(sandbox, {.words = {"profile", "list"}}), printed("  a  [default]\n  b  \n"));
    // Taken after the changes, so 706 can show the failed calls leave the bytes alone.
    const std::string before = sandbox.read(kConfig).value();
    EXPECT_THAT(before, HasSubstr("\"currentKey\": \"K\""));

    // Deleting a missing profile fails with status 1.
    EXPECT_EQ(run(sandbox, {.words = {"profile", "delete", "cc"}}),
              (Outcome{"", "error: profile not found: cc\n", 1}));
    // set-default of a missing profile fails with status 6 and a different message than delete.
    EXPECT_EQ(run(sandbox, {.words = {"profile", "set-default", "cc"}}),
              (Outcome{"",
                       "error: backend unavailable: no Linear API key found (tried ~/.linearctl/config.json, "
                       "$LINEAR_API_KEY, op read)\n",
                       6}));
    EXPECT_EQ(sandbox.read(kConfig), before);
}

TEST(Config, InitWithoutAKeyIsRefusedAndWritesNothing) {
    Sandbox sandbox;
    EXPECT_EQ(run(sandbox, {.words = {"init", "--profile", "work"}}),
              (Outcome{"", "error: --api-key is required for init\n", 2}));
    // Not even the .linearctl folder is created.
    EXPECT_FALSE(std::filesystem::exists(sandbox.home() / ".linearctl"));
}

// With HOME unset, init fails as if no key could be found, while list and delete act as on an
// empty configuration.
TEST(Config, WithoutHomeThereIsNoFileToKeep) {
    Sandbox sandbox;
    const std::map<std::string, std::optional<std::string>> no_home{{"HOME", std::nullopt}};
    EXPECT_EQ(run(sandbox, {.words = {"init", "-a", "K"}, .env = no_home}),
              (Outcome{"",
                       "error: backend unavailable: no Linear API key found (tried ~/.linearctl/config.json, "
                       "$LINEAR_API_KEY, op read)\n",
                       6}));
    EXPECT_EQ(run(sandbox, {.words = {"profile", "list"}, .env = no_home}), printed(kNoProfiles));
    EXPECT_EQ(run(sandbox, {.words = {"profile", "delete", "w"}, .env = no_home}),
              (Outcome{"", "error: profile not found: w\n", 1}));
}

TEST(Config, AMalformedFileIsLeftUnchangedAndNeverEchoed) {
    Sandbox sandbox;
    const std::string secret = "lin_api_0123456789secret";
    const std::string text = "{\"profiles\": {\"work\": \"" + secret + "\"}}";
    sandbox.write(kConfig, text, std::filesystem::perms(0600));
    // The column points at the closing quote of the string value: the text ends in `"}}`, so that
    // quote is at column size - 2.
    const std::string error =
        "error: backend unavailable: ~/.linearctl/config.json malformed: invalid type: string, expected "
        "struct "
        "LinearctlProfile at line 1 column " +
        std::to_string(text.size() - 2) + "\n";
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"init", "-a", "K"},
                                               {"profile", "list"},
                                               {"profile", "delete", "work"},
                                               {"profile", "set-default", "work"}}) {
        const Outcome outcome = run(sandbox, {.words = words});
        EXPECT_EQ(outcome, (Outcome{"", error, 6})) << words[0] << " " << words[1];
        // The stored key never appears in the error, for any of the four commands.
        EXPECT_THAT(outcome.err, Not(HasSubstr("secret")));
    }
    EXPECT_EQ(sandbox.read(kConfig), text);
    // An empty file fails at column 0 and is also left as it was.
    sandbox.write(kConfig, "");
    EXPECT_EQ(
        run(sandbox, {.words = {"init", "-a", "K"}}),
        (Outcome{"",
                 "error: backend unavailable: ~/.linearctl/config.json malformed: EOF while parsing a value "
                 "at line 1 column 0\n",
                 6}));
    EXPECT_EQ(sandbox.read(kConfig), "");
}

TEST(Config, MembersOfTheOutsideToolSurviveARewrite) {
    Sandbox sandbox;
    sandbox.write(kConfig,
                  R"({"telemetry": false, "profiles": {"w": {"apiKey": "W", "workspace": "acme"}}})");
    EXPECT_EQ(run(sandbox, {.words = {"init", "-a", "K"}}), printed("initialized default Linear API key\n"));
    // Unknown members, top-level telemetry and the profile's workspace, are kept. The three known
    // keys come first in a fixed order, and telemetry follows.
    EXPECT_EQ(
        sandbox.read(kConfig),
        "{\n  \"currentKey\": \"K\",\n  \"profiles\": {\n    \"w\": {\n      \"apiKey\": \"W\",\n"
        "      \"workspace\": \"acme\"\n    }\n  },\n  \"defaultProfile\": null,\n  \"telemetry\": false\n}");
}

// The owner made the file read-only: every command that would replace it
// refuses, and the file keeps its bytes and its mode.
TEST(Config, AFileItsOwnerMadeReadOnlyIsKeptAsItIs) {
    Sandbox sandbox;
    const std::string text = R"({"profiles": {"a": {"apiKey": "A"}, "b": {}}, "defaultProfile": "a"})";
    const Outcome denied{
        "", "error: backend unavailable: io error reading auth source: Permission denied (os error 13)\n", 6};
    // Mode 0400 lets only the owner read. All three changes fail with status 6, and the file keeps
    // its bytes and its 0400 mode.
    sandbox.write(kConfig, text, std::filesystem::perms(0400));
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"init", "-a", "K"}, {"profile", "delete", "b"}, {"profile", "set-default", "b"}}) {
        EXPECT_EQ(run(sandbox, {.words = words}), denied) << words[0] << " " << words[1];
    }
    EXPECT_EQ(sandbox.read(kConfig), text);
    EXPECT_EQ(mode_of(sandbox.home() / kConfig), 0400u);

    // Once the file is writable again, the same change succeeds and the mode stays 0600.
    sandbox.write(kConfig, text, std::filesystem::perms(0600));
    EXPECT_EQ(run(sandbox, {.words = {"profile", "set-default", "b"}}),
              printed("default profile set to: b\n"));
    EXPECT_THAT(sandbox.read(kConfig).value(), HasSubstr("\"defaultProfile\": \"b\""));
    EXPECT_EQ(mode_of(sandbox.home() / kConfig), 0600u);
}

// A link planted where a lock file goes is never followed: nothing is made
// where it points, the change fails as a failed save does, and the file is
// as it was.
TEST(Config, APlantedLockLinkMakesNoFileWhereItPoints) {
    Sandbox sandbox;
    const std::filesystem::path outside = sandbox.home() / "outside";
    std::filesystem::create_directories(sandbox.home() / ".linearctl");
    std::filesystem::create_directories(sandbox.home() / ".vorrel-linear");
    // The links are made before `outside` exists; 802 then creates it empty.
    std::filesystem::create_symlink(outside / "config", sandbox.home() / ".linearctl/config.json.lock");
    std::filesystem::create_symlink(outside / "aliases", sandbox.home() / ".vorrel-linear/aliases.toml.lock");
    std::filesystem::create_directory(outside);

    EXPECT_EQ(
        run(sandbox, {.words = {"init", "-a", "K"}}),
        (Outcome{"",
                 "error: backend unavailable: io error reading auth source: Too many levels of symbolic "
                 "links (os error 40)\n",
                 6}));
    EXPECT_EQ(
        run(sandbox, {.words = {"alias", "add", "g", "issue", "get"}}),
        (Outcome{
            "",
            "error: failed to persist aliases: Too many levels of symbolic links (os error 40) at path \"" +
                (sandbox.home() / ".vorrel-linear/aliases.toml.lock").string() + "\"\n",
            1}));
    // Nothing was created through either link.
    EXPECT_EQ(support::names_in(outside), std::set<std::string>{});
    // Only the links remain: neither config.json nor aliases.toml was written.
    EXPECT_EQ(support::names_in(sandbox.home() / ".linearctl"), std::set<std::string>{"config.json.lock"});
    EXPECT_EQ(support::names_in(sandbox.home() / ".vorrel-linear"),
              std::set<std::string>{"aliases.toml.lock"});
}

// Profile and alias names are the user's own: listed as stored, as the
// commands that make and remove them print them.
TEST(Config, LocalNamesAreListedAsStored) {
    Sandbox sandbox;
    // A name that starts with the control character 0x1B.
    const std::string name = "\x1b[1mw";
    EXPECT_EQ(run(sandbox, {.words = {"init", "-p", name, "-a", "K"}}),
              printed("initialized profile: " + name + "\n"));
    EXPECT_EQ(run(sandbox, {.words = {"init", "-p", "b", "-a", "K"}}), printed("initialized profile: b\n"));
    // Padding counts every byte of the name: five bytes plus two spaces gives a width of seven, so
    // "b" gets six spaces.
    EXPECT_EQ(run(sandbox, {.words = {"profile", "list"}}),
              printed("  " + name + "  [default]\n  b      \n"));
    EXPECT_EQ(run(sandbox, {.words = {"alias", "add", name, "issue", "get"}}),
              printed("alias added: " + name + " -> issue get\n"));
    // The alias listing prints the name's bytes unchanged, as alias add printed them.
    EXPECT_EQ(run(sandbox, {.words = {"alias", "list"}}), printed("  " + name + "  -> issue get\n"));
}

}  // namespace
}  // namespace vl::e2e
