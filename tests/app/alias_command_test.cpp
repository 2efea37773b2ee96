/*
 * Tests the alias command's list, add and remove against a registry file in the RegistryTest
 * fixture's directory. Each test checks the CommandOutput and what is left on disk (content, mode,
 * the set of file names). The persisting tests cover a missing path, failed writes, registries
 * that exist but will not load, a path whose metadata cannot be read, and a symlinked registry. An
 * unloadable registry must survive byte for byte.
 */
#include "app/alias_command.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "forgiving/alias_test_support.h"
#include "support/files.h"
#include "support/scoped_env.h"

namespace vl::app {
namespace {

using AddAlias = cli::AliasAdd;
using RemoveAlias = cli::AliasRemove;
using ListAliases = cli::AliasList;
using AliasAction = cli::AliasCommands;
using forgiving::AliasRegistry;
using forgiving::load_aliases;

using forgiving::testing::RegistryTest;
using support::mode_of;
using support::names_in;
using support::read_file;
using support::ScopedEnv;
using support::write_file;
using ::testing::MatchesRegex;
using ::testing::StartsWith;
namespace fs = std::filesystem;

constexpr std::string_view kNoAliases =
    "(no aliases -- add one with `vorrel-linear alias add <name> <canonical>`)\n";

// A success: the text on standard output, nothing on standard error, status 0.
CommandOutput ok(std::string out) {
    return CommandOutput{std::move(out), "", 0};
}
// A failure: nothing on standard output, the message on standard error, with the given status.
CommandOutput failed(int status, std::string err) {
    return CommandOutput{"", std::move(err), status};
}

// ---- list -----------------------------------------------------------------------

TEST(AliasListText, LinesUpTheArrowsAndSortsByBytes) {
    EXPECT_EQ(alias_list_text({}), kNoAliases);
    // The names are padded to the longest, two bytes ("il", "ls"), then two spaces and "-> ": "g"
    // becomes "g " followed by "  -> issue get".
    EXPECT_EQ(
        alias_list_text({{"il", {"issue", "list"}}, {"g", {"issue", "get"}}, {"ls", {"issue", "list"}}}),
        "  g   -> issue get\n"
        "  il  -> issue list\n"
        "  ls  -> issue list\n");
    // Byte order puts the uppercase "B" before every lowercase name, and a prefix before its
    // longer names ("g", "g2", "gx", since '2' sorts below 'x').
    EXPECT_EQ(alias_list_text({{"gx", {"a"}}, {"a", {"b"}}, {"g2", {"c"}}, {"g", {"d"}}, {"B", {"e"}}}),
              "  B   -> e\n"
              "  a   -> b\n"
              "  g   -> d\n"
              "  g2  -> c\n"
              "  gx  -> a\n");
    // Two characters of two bytes each: a column four characters wide.
    EXPECT_EQ(alias_list_text({{"éé", {"team", "list"}}, {"e", {}}}),
              "  e     -> \n"
              "  éé    -> team list\n");
    // Names are the user's own: shown as stored, as add and remove print them.
    EXPECT_EQ(alias_list_text({{"\x1b[1mx", {"issue"}}, {"b", {"team", "list"}}}),
              "  \x1b[1mx  -> issue\n"
              "  b      -> team list\n");
}

// An empty registry lists the placeholder, and the directory stays empty: listing never writes.
TEST_F(RegistryTest, ListReadsTheFileAndCreatesNothing) {
    EXPECT_EQ(cmd_alias(ListAliases{}), ok(std::string(kNoAliases)));
    EXPECT_EQ(names_in(dir_), std::set<std::string>{});

    write_file(registry_, "g = [\"issue\", \"get\"]\n[[x]]\n");  // not a registry: listed as empty
    EXPECT_EQ(cmd_alias(ListAliases{}), ok(std::string(kNoAliases)));

    // Both names are one byte long, so one space of padding plus two separates each name from its
    // arrow.
    write_file(registry_, "g = [\"issue\", \"get\"]\nv = [\"version\"]\n");
    EXPECT_EQ(cmd_alias(ListAliases{}), ok("  g  -> issue get\n  v  -> version\n"));
}

// ---- add ------------------------------------------------------------------------

TEST_F(RegistryTest, AddStoresTheWordsAsTyped) {
    // A fresh add creates the file with mode 0600. As the expected text shows, a two-word
    // definition is written one word per line.
    EXPECT_EQ(cmd_alias(AddAlias{"g", {"issue", "get"}}), ok("alias added: g -> issue get\n"));
    EXPECT_EQ(read_file(registry_), "g = [\n    \"issue\",\n    \"get\",\n]\n");
    EXPECT_EQ(mode_of(registry_), 0600u);

    // Adding a name that exists replaces its definition. An empty name and an empty segment are
    // both accepted, and so are letters and numeric characters outside ASCII.
    EXPECT_EQ(cmd_alias(AddAlias{"g", {"issue", "list"}}), ok("alias added: g -> issue list\n"));
    EXPECT_EQ(cmd_alias(AddAlias{"x", {""}}), ok("alias added: x -> \n"));
    EXPECT_EQ(cmd_alias(AddAlias{"", {"version"}}), ok("alias added:  -> version\n"));
    EXPECT_EQ(cmd_alias(AddAlias{"gr", {"ομάδα", "٣٤", "Ⅻ", "½", "a_b-c"}}),
              ok("alias added: gr -> ομάδα ٣٤ Ⅻ ½ a_b-c\n"));
    // The loaded registry confirms the replacement of "g" and keeps the other three entries as
    // they were typed.
    EXPECT_EQ(load_aliases(), (AliasRegistry{{"g", {"issue", "list"}},
                                             {"x", {""}},
                                             {"", {"version"}},
                                             {"gr", {"ομάδα", "٣٤", "Ⅻ", "½", "a_b-c"}}}));
    // Only the registry is in the directory, so no temporary file is left behind.
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"aliases.toml"});
}

TEST_F(RegistryTest, AddRefusesABadDefinitionWithoutTouchingTheFile) {
    // Each value is refused whatever its position: a space, dot, slash, colon, a symbol, an emoji,
    // a tab, a byte that is not UTF-8. The message names the first bad segment and never "also
    // bad". A bad definition is a usage error, status 2.
    for (const std::string bad : {"issue get", "issue.get", "a/b", "x:", "€", "👍", "tab\t", "\xff"}) {
        EXPECT_EQ(cmd_alias(AddAlias{"g", {"issue", bad, "also bad"}}),
                  failed(2, "error: alias canonical segment '" + bad + "' contains disallowed characters\n"));
    }
    // An empty canonical is a usage error as well, with its own message.
    EXPECT_EQ(cmd_alias(AddAlias{"g", {}}),
              failed(2, "error: alias canonical must be at least one segment (e.g. \"issue get\")\n"));
    EXPECT_EQ(names_in(dir_), std::set<std::string>{});

    // Even a registry that can't be read or saved is not looked at.
    write_file(registry_, "not toml");
    unset_path();
    // Status 2, not 1: the definition is checked before any load or save, so the unparsable file
    // and the unset path never come into play.
    EXPECT_EQ(cmd_alias(AddAlias{"g", {"issue get"}}).status, 2);
    EXPECT_EQ(read_file(registry_), "not toml");
}

// ---- remove -----------------------------------------------------------------------

TEST_F(RegistryTest, RemoveTakesOutOneNameAndKeepsTheRest) {
    // Removal keeps every other entry; "v", with its single word, stays on one line.
    write_file(registry_, "g = [\"issue\", \"get\"]\nv = [\"version\"]\n");
    EXPECT_EQ(cmd_alias(RemoveAlias{"g"}), ok("alias removed: g\n"));
    EXPECT_EQ(read_file(registry_), "v = [\"version\"]\n");
    // A second removal of the same name fails with status 1 and leaves the file as it was.
    EXPECT_EQ(cmd_alias(RemoveAlias{"g"}), failed(1, "error: no such alias: g\n"));
    EXPECT_EQ(read_file(registry_), "v = [\"version\"]\n");

    EXPECT_EQ(cmd_alias(RemoveAlias{"v"}), ok("alias removed: v\n"));
    // Removing the last alias leaves an empty file rather than deleting it, and listing that file
    // gives the placeholder.
    EXPECT_EQ(read_file(registry_), "");
    EXPECT_EQ(cmd_alias(ListAliases{}), ok(std::string(kNoAliases)));
}

TEST_F(RegistryTest, RemoveOfAnUnknownNameCreatesNoFile) {
    // Nothing was loaded, so nothing is saved: the not-found error comes first and no file is
    // created.
    EXPECT_EQ(cmd_alias(RemoveAlias{"nope"}), failed(1, "error: no such alias: nope\n"));
    EXPECT_EQ(names_in(dir_), std::set<std::string>{});
}

// ---- persisting -------------------------------------------------------------------

TEST_F(RegistryTest, WithoutAnyPathOnlyListingWorks) {
    // With no path, every operation sees an empty registry. Add fails when saving, remove fails
    // with not-found before any save is tried, and list succeeds.
    unset_path();
    EXPECT_EQ(cmd_alias(ListAliases{}), ok(std::string(kNoAliases)));
    EXPECT_EQ(cmd_alias(AddAlias{"g", {"issue", "get"}}),
              failed(1, "error: failed to persist aliases: no HOME\n"));
    EXPECT_EQ(cmd_alias(RemoveAlias{"g"}), failed(1, "error: no such alias: g\n"));
}

TEST_F(RegistryTest, AFailedSaveIsStatusOneAndPrintsNoResult) {
    // A plain file where a directory of the path should be makes the save fail with ENOTDIR, and
    // no "alias added" line is printed.
    write_file(dir_ / "plain", "x");
    point_at(dir_ / "plain" / "sub" / "aliases.toml");
    EXPECT_EQ(cmd_alias(AddAlias{"g", {"issue", "get"}}),
              failed(1, "error: failed to persist aliases: Not a directory (os error 20)\n"));

    // A registry that reads fine from a directory that takes no new files.
    write_file(registry_, "g = [\"issue\"]\n");
    // The registry is reached through /proc/self/fd/N. Reads follow the descriptor link, but the
    // temporary file must be made in /proc/self/fd itself, which takes no new files.
    const int fd = ::open(registry_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string via_proc = "/proc/self/fd/" + std::to_string(fd);
    point_at(via_proc);
    const auto outcome = cmd_alias(RemoveAlias{"g"});
    ::close(fd);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    // The temporary file's name, as the pattern shows, starts with ".aliases.", has six random
    // letters or digits, and ends in ".toml.tmp", in the directory of the configured path.
    EXPECT_THAT(outcome.err,
                MatchesRegex("error: failed to persist aliases: .* \\(os error [0-9]+\\) at path "
                             "\"/proc/self/fd/\\.aliases\\.[A-Za-z0-9]{6}\\.toml\\.tmp\"\n"));
    EXPECT_EQ(read_file(registry_), "g = [\"issue\"]\n");
}

// A registry that exists but did not load must never be replaced: its
// aliases were never read, so saving would drop every one of them.
TEST_F(RegistryTest, AnUnreadableRegistrySurvivesAddAndRemoveByteForByte) {
    // Three ways of failing to load: a repeated key, an entry that is not an array of words, and a
    // byte that is not UTF-8.
    const std::string texts[] = {
        "g = [\"issue\", \"get\"]\ng = [\"issue\", \"list\"]\n",  // duplicate key
        "g = [\"issue\", \"get\"]\nx = \"issue list\"\n",         // neither layout
        "il = [\"issue\", \"list\"]\n\xff\n",                     // not UTF-8
    };
    for (const auto& text : texts) {
        write_file(registry_, text);
        // With mode 0644, the mode check at the end shows the file was not replaced; a saved
        // registry would have 0600.
        fs::permissions(registry_, fs::perms(0644));
        // Removing "g" fails too, although the text seems to define it: nothing was loaded, so
        // refusing is the only outcome.
        for (const AliasAction& action :
             {AliasAction{AddAlias{"n", {"team", "list"}}}, AliasAction{RemoveAlias{"g"}}}) {
            const auto outcome = cmd_alias(action);
            EXPECT_EQ(outcome.status, 1) << text;
            EXPECT_EQ(outcome.out, "") << text;
            EXPECT_THAT(outcome.err, StartsWith("error: failed to persist aliases: refusing to replace \"" +
                                                registry_.string() + "\", which could not be loaded: "));
            EXPECT_EQ(read_file(registry_), text);
            EXPECT_EQ(mode_of(registry_), 0644u);
            EXPECT_EQ(names_in(dir_), std::set<std::string>{"aliases.toml"});
        }
    }

    fs::remove(registry_);
    // A directory at the registry's name also exists without loading; the refusal leaves it and
    // its contents in place.
    fs::create_directories(registry_ / "keep");
    EXPECT_EQ(cmd_alias(AddAlias{"g", {"issue"}}),
              failed(1, "error: failed to persist aliases: refusing to replace \"" + registry_.string() +
                            "\", which could not be loaded: Is a directory (os error 21)\n"));
    EXPECT_TRUE(fs::is_directory(registry_ / "keep"));
}

// Nothing readable is there to lose when even the path's metadata can't be
// had: the save goes ahead and reports the operating system's own error.
TEST_F(RegistryTest, APathWithoutMetadataIsNoRegistryAndTheWriteSaysWhy) {
    // One path component of 300 characters is longer than a file name may be, so the lookup of the
    // path fails and the write then fails on it as well.
    const fs::path too_long = dir_ / std::string(300, 'x') / "aliases.toml";
    point_at(too_long);
    EXPECT_EQ(cmd_alias(AddAlias{"g", {"issue"}}),
              failed(1, "error: failed to persist aliases: File name too long (os error 36)\n"));
    // The registry counts as empty, so removal fails with not-found, status 1, before any save.
    EXPECT_EQ(cmd_alias(RemoveAlias{"g"}), failed(1, "error: no such alias: g\n"));
    EXPECT_EQ(cmd_alias(ListAliases{}).status, 0);
    EXPECT_EQ(names_in(dir_), std::set<std::string>{});
}

// The link's target is read, then the save puts a regular file with mode 0600 at the link's name.
// The target keeps its old text and mode.
TEST_F(RegistryTest, ASymlinkedRegistryIsReadThenReplacedByAPrivateFile) {
    const auto target = dir_ / "shared.toml";
    write_file(target, "g = [\"issue\", \"get\"]\n");
    fs::permissions(target, fs::perms(0644));
    fs::create_symlink(target, registry_);
    EXPECT_EQ(cmd_alias(ListAliases{}), ok("  g  -> issue get\n"));
    EXPECT_EQ(cmd_alias(AddAlias{"v", {"version"}}), ok("alias added: v -> version\n"));
    EXPECT_FALSE(fs::is_symlink(registry_));
    // The loaded "g" is rewritten in the multi-line layout, and the new one-word "v" is added
    // after it on one line.
    EXPECT_EQ(read_file(registry_), "g = [\n    \"issue\",\n    \"get\",\n]\nv = [\"version\"]\n");
    EXPECT_EQ(mode_of(registry_), 0600u);
    EXPECT_EQ(read_file(target), "g = [\"issue\", \"get\"]\n");
}

}  // namespace
}  // namespace vl::app
