/*
 * Covers the alias registry file: where aliases_path finds it, how the TOML writer quotes keys and
 * strings, which layouts the reader accepts, and how save_aliases and lock_aliases act on disk. A
 * registry maps alias names to lists of command segments. aliases_to_toml writes it, and the
 * round-trip tests tie the writer's choice of quoting to what the reader gets back. load_aliases
 * turns any failure into an empty registry, while load_aliases_for_update reports why and names
 * the file, so an update never replaces a file it could not read. RegistryTest gives each test its
 * own folder, points the registry path into it and clears HOME.
 */
#include "forgiving/aliases_toml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <random>

#include "forgiving/alias_test_support.h"
#include "support/files.h"
#include "support/scoped_env.h"

namespace vl::forgiving {
namespace {

using support::mode_of;
using support::names_in;
using support::read_file;
using support::ScopedEnv;
using support::write_file;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using testing::RegistryTest;
namespace fs = std::filesystem;

using Segments = std::vector<std::string>;

// ---- where the file is -------------------------------------------------------

TEST(AliasesPath, FromTheVariableElseFromHome) {
    // A set variable is used as it stands, even when it is empty or relative. Otherwise the path
    // is HOME plus .vorrel-linear/aliases.toml: a trailing slash on HOME is not doubled, and an
    // empty HOME gives a relative path. With neither set there is no path at all.
    struct Case {
        std::optional<std::string> variable;
        std::optional<std::string> home;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"/etc/x.toml", "/home/u", "/etc/x.toml"},  // the variable wins, used as it stands
        {"rel/a.toml", std::nullopt, "rel/a.toml"},
        {"", "/home/u", ""},
        {std::nullopt, "/home/u", "/home/u/.vorrel-linear/aliases.toml"},
        {std::nullopt, "/home/u/", "/home/u/.vorrel-linear/aliases.toml"},
        {std::nullopt, "", ".vorrel-linear/aliases.toml"},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    // Both guards live for one iteration only, so each case starts from its own environment.
    for (const auto& c : cases) {
        ScopedEnv variable("VORREL_LINEAR_ALIASES_PATH", c.variable);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(aliases_path(), c.path)
            << c.variable.value_or("(unset)") << " / " << c.home.value_or("(unset)");
    }
}

// ---- the writer --------------------------------------------------------------

TEST(TomlWriter, KeysTakeTheFirstFormThatFits) {
    const std::pair<std::string, std::string> cases[] = {
        {"g", "g"},
        {"my-alias_2", "my-alias_2"},
        {"", R"("")"},
        {"my alias", R"("my alias")"},
        {"café", R"("café")"},
        {"tab\there", "\"tab\there\""},
        {R"(say "hi")", R"('say "hi"')"},
        {R"(back\slash)", R"('back\slash')"},
        {R"(it's "x")", R"("it's \"x\"")"},
        {"it's\\", R"("it's\\")"},
        {"line\nfeed", R"("line\nfeed")"},
        {"esc\x1b", R"("esc\u001B")"},
        {"del\x7f", R"("del\u007F")"},
        {"bs\b ff\f cr\r", R"("bs\b ff\f cr\r")"},
    };
    for (const auto& [name, written] : cases) EXPECT_EQ(toml_key(name), written) << name;
}

// The ladder for values is longer. A value is a basic string if nothing needs escaping, and a
// literal string for quotes or backslashes with no single quote or newline. Multi-line strings
// take a single quote or a newline, and an escaped basic string is the last resort. When the value
// holds a newline, the opener is followed by one extra newline, which TOML drops, so "\nleading"
// is written with two. In multi-line basic strings the third quote of a run is escaped, and CR is
// escaped while LF stays raw.
TEST(TomlWriter, StringsTakeTheFirstFormThatFits) {
    const std::pair<std::string, std::string> cases[] = {
        {"issue", R"("issue")"},
        {"", R"("")"},
        {"tab\tkept", "\"tab\tkept\""},
        {"ünïcode ok", R"("ünïcode ok")"},
        {R"(say "hi")", R"('say "hi"')"},
        {R"(C:\path)", R"('C:\path')"},
        {R"(it's "x")", R"("""it's "x"""")"},
        {"two\nlines", "\"\"\"\ntwo\nlines\"\"\""},
        {"\nleading", "\"\"\"\n\nleading\"\"\""},
        {"back\\slash\nit's", "'''\nback\\slash\nit's'''"},
        {R"(\ and """ and ')", R"('''\ and """ and '''')"},
        {R"(\ and ''' and ")", R"("\\ and ''' and \"")"},
        {"\"\"\"\n'''", "\"\"\"\n\"\"\\\"\n'''\"\"\""},
        {"crlf\r\n", "\"\"\"\ncrlf\\r\n\"\"\""},
        {"bell\x07", R"("bell\u0007")"},
        {"del\x7f", R"("del\u007F")"},
    };
    for (const auto& [value, written] : cases) EXPECT_EQ(toml_string(value), written) << value;
}

// An empty registry writes nothing. A list of two or more segments puts one per line with a
// trailing comma, while shorter lists stay on one line. Entries come out in name order, so the
// quoted "my alias" sits between g and v.
TEST(TomlWriter, FileTextHasOneEntryPerAliasAndNothingElse) {
    EXPECT_EQ(aliases_to_toml({}), "");
    EXPECT_EQ(aliases_to_toml({{"g", {"issue", "get"}}}), "g = [\n    \"issue\",\n    \"get\",\n]\n");
    EXPECT_EQ(aliases_to_toml({{"v", {"version"}}}), "v = [\"version\"]\n");
    EXPECT_EQ(aliases_to_toml({{"e", {}}}), "e = []\n");
    EXPECT_EQ(aliases_to_toml({{"x", {""}}}), "x = [\"\"]\n");
    EXPECT_EQ(aliases_to_toml({{"g", {"issue", "get"}}, {"v", {"version"}}, {"my alias", {"team", "list"}}}),
              "g = [\n    \"issue\",\n    \"get\",\n]\n"
              "\"my alias\" = [\n    \"team\",\n    \"list\",\n]\n"
              "v = [\"version\"]\n");
}

// Whatever the writer picks, the reader must give back the same texts.
TEST_F(RegistryTest, EveryWrittenFormReadsBackUnchanged) {
    // The fixture points the registry path at registry_, so save_aliases and load_aliases share
    // that file. On failure its text is printed.
    const AliasRegistry registry = {
        {"", {""}},
        {"my alias", {"team", "list"}},
        {R"(q"uote)", {R"(say "hi")", R"(C:\path)", R"(it's "x")"}},
        {"it's\\\n\x1b", {"two\nlines", "\nleading", "back\\slash\nit's", R"(\ and """ and ')"}},
        {"quotes",
         {R"(\ and ''' and ")", "\"\"\"\n'''", "crlf\r\n", "bell\x07\x7f\b\f\t", "end\"", "end\"\""}},
        {"ends", {"'''x''", "x'", "\"\"\"\"\n\"\"\"\"\"", "ünï\ncode", "'''\n\"\"", "\x01\n\"\"\""}},
        {"e", {}},
    };
    ASSERT_TRUE(save_aliases(registry).has_value());
    EXPECT_EQ(load_aliases(), registry) << read_file(registry_).value_or("<unreadable>");
}

// Seeded, so a failure repeats: registries made of the characters that steer
// the writer's choice of form must read back exactly as they were.
TEST_F(RegistryTest, RandomTextsSurviveWritingAndReading) {
    // The pieces cover each thing that changes the quoting choice (single and tripled quotes of
    // both kinds, backslash, LF, CR, tab, other control bytes, non-ASCII) plus TOML punctuation.
    const std::string_view pieces[] = {"a",    "Z",   "0",  "_",  "-",  " ",  "\"", "\"\"\"",
                                       "'",    "'''", "\\", "\n", "\r", "\t", "\b", "\x1b",
                                       "\x7f", "é",   "日", "#",  "=",  "[",  "."};
    // A fixed seed makes every run build the same 200 registries.
    std::mt19937 random(20261214);
    auto text = [&] {
        std::string out;
        // Texts are 0 to 6 pieces long, so empty strings and long mixed strings both occur.
        for (int n = std::uniform_int_distribution(0, 6)(random); n > 0; --n) {
            out += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(random)];
        }
        return out;
    };
    for (int round = 0; round < 200; ++round) {
        AliasRegistry registry;
        for (int n = std::uniform_int_distribution(1, 4)(random); n > 0; --n) {
            // operator[] returns the existing list for a name drawn twice, so its segments keep
            // growing. A registry has 1 to 4 distinct names.
            auto& segments = registry[text()];
            for (int k = std::uniform_int_distribution(0, 3)(random); k > 0; --k) segments.push_back(text());
        }
        const std::string written = aliases_to_toml(registry);
        write_file(registry_, written);
        // The checked loader is used because load_aliases would hide a failure as an empty
        // registry. ASSERT stops at the first bad round and prints the text that was written.
        ASSERT_EQ(load_aliases_for_update(), registry) << written;
    }
}

// Damaged files never crash the reader, and whatever loads writes back as itself.
TEST_F(RegistryTest, DamagedFilesLoadOrAreRefusedWholesale) {
    // One seed for each accepted shape: the name map, [[alias]] tables, and an inline alias array
    // that mixes array and table entries.
    const std::string seeds[] = {
        "g = [\"issue\", \"get\"]\nv = ['version']\n",
        "[[alias]]\nname = \"g\"\ncanonical = [\"issue\", \"get\"]\n",
        "alias = [[\"g\", [\"issue\"]], {name = \"t\", canonical = []}]\n",
    };
    const std::string_view noise[] = {"[", "]", "\"", "'",  "=",    "\n", ",",
                                      "{", "}", "#",  "\\", "\xff", "\0", "x"};
    std::mt19937 random(7);
    int loaded_count = 0;
    for (int round = 0; round < 300; ++round) {
        std::string text = seeds[round % std::size(seeds)];
        for (int n = std::uniform_int_distribution(1, 3)(random); n > 0; --n) {
            // at can equal text.size(), so an insert may append, and an erase there removes
            // nothing.
            const auto at = std::uniform_int_distribution<size_t>(0, text.size())(random);
            const auto& piece = noise[std::uniform_int_distribution<size_t>(0, std::size(noise) - 1)(random)];
            // Each edit is either an insert of a noise piece or the removal of one byte.
            if (random() % 2) {
                text.insert(at, piece);
            } else {
                text.erase(at, 1);
            }
        }
        write_file(registry_, text);
        const auto loaded = load_aliases_for_update();
        // Whatever the outcome, the two readers must agree: the same registry on success, and
        // empty where the checked loader fails.
        EXPECT_EQ(load_aliases(), loaded.value_or(AliasRegistry{})) << text;
        if (!loaded) continue;
        ++loaded_count;
        // Anything that loads, rewritten by the writer, must read back unchanged, whichever layout
        // the damaged file used.
        write_file(registry_, aliases_to_toml(*loaded));
        EXPECT_EQ(load_aliases_for_update(), loaded) << text;
    }
    // Both outcomes must have been reached for the test to mean anything.
    EXPECT_GT(loaded_count, 30);
    // With 300 rounds, the bounds require the noise to break some files and spare others under
    // this seed.
    EXPECT_LT(loaded_count, 270);
}

// ---- the reader --------------------------------------------------------------

TEST_F(RegistryTest, LoadsBothLayoutsAndNothingElse) {
    struct Case {
        const char* what;
        std::string text;
        AliasRegistry registry;
        bool loads_for_update;  // false: a file that is there but did not load
    };
    // Two layouts load. One is a top-level map of names to string arrays. The other is an "alias"
    // array of entries, each a table with name and canonical (other fields ignored) or an array
    // whose first two items are name and segments (extra items ignored). Beside an entry list,
    // other top-level keys are ignored, and a later entry replaces an earlier one of the same
    // name. "alias = []" is read as the map form, an alias named alias. Any wrongly typed value
    // refuses the whole file.
    const Case cases[] = {
        {"map form",
         "g = [\"issue\", \"get\"]\nil = ['issue', 'list']\n",
         {{"g", {"issue", "get"}}, {"il", {"issue", "list"}}},
         true},
        {"map form, no segments", "alias = []\n", {{"alias", {}}}, true},
        {"entry list",
         "[[alias]]\nname = \"g\"\ncanonical = [\"issue\", \"get\"]\nnote = 1\n",
         {{"g", {"issue", "get"}}},
         true},
        {"entry list, later entry wins",
         "[[alias]]\nname = \"g\"\ncanonical = [\"issue\", \"get\"]\n"
         "[[alias]]\nname = \"g\"\ncanonical = [\"issue\", \"list\"]\n",
         {{"g", {"issue", "list"}}},
         true},
        {"inline entries",
         "alias = [{name = \"g\", canonical = [\"issue\"]}, [\"t\", [\"team\", \"list\"], \"extra\"]]\n",
         {{"g", {"issue"}}, {"t", {"team", "list"}}},
         true},
        {"entry list beside other keys",
         "x = \"issue list\"\nalias = [[\"g\", [\"issue\", \"get\"]]]\n",
         {{"g", {"issue", "get"}}},
         true},
        {"empty file", "", {}, true},
        {"comments only", "# nothing yet\n\n", {}, true},
        {"a string value", "g = [\"issue\", \"get\"]\nx = \"issue list\"\n", {}, false},
        {"a table", "[g]\nsegments = [\"issue\"]\n", {}, false},
        {"a dotted key", "g.x = [\"issue\"]\n", {}, false},
        {"a number in the array", "g = [\"issue\", 5]\n", {}, false},
        {"entry without canonical", "[[alias]]\nname = \"g\"\n", {}, false},
        {"entry with a number for a name", "[[alias]]\nname = 5\ncanonical = [\"issue\"]\n", {}, false},
        {"entry of one element", "alias = [[\"g\"]]\n", {}, false},
        {"alias as a table", "[alias]\nname = \"g\"\ncanonical = [\"issue\"]\n", {}, false},
        {"duplicate key", "g = [\"issue\", \"get\"]\ng = [\"issue\", \"list\"]\n", {}, false},
        {"bad TOML", "g = [\"issue\"\n", {}, false},
        {"not UTF-8", "g = [\"\xff\"]\n", {}, false},
    };
    for (const auto& c : cases) {
        write_file(registry_, c.text);
        EXPECT_EQ(load_aliases(), c.registry) << c.what;
        const auto for_update = load_aliases_for_update();
        EXPECT_EQ(for_update.has_value(), c.loads_for_update) << c.what;
        if (for_update) {
            EXPECT_EQ(*for_update, c.registry) << c.what;
        }
    }
}

// For bad TOML the message names the registry path, then the parser's text with a line and column.
TEST_F(RegistryTest, WhyAFileDidNotLoadNamesTheFile) {
    write_file(registry_, "g = [\"issue\"\n");
    const auto bad_toml = load_aliases_for_update();
    ASSERT_FALSE(bad_toml.has_value());
    EXPECT_THAT(bad_toml.error().message,
                MatchesRegex("refusing to replace \"" + registry_.string() +
                             "\", which could not be loaded: not valid TOML: .* \\(line 1, column .*\\)"));

    // With a directory at the registry path, reading fails at the system level. The checked loader
    // reports that, while load_aliases still yields empty.
    fs::remove(registry_);
    fs::create_directory(registry_);
    const auto directory = load_aliases_for_update();
    ASSERT_FALSE(directory.has_value());
    EXPECT_EQ(directory.error().message, "refusing to replace \"" + registry_.string() +
                                             "\", which could not be loaded: Is a directory (os error 21)");
    EXPECT_EQ(load_aliases(), AliasRegistry{});
}

// A missing file is the empty registry, even when its folder is missing too, and so is having no
// path at all. Only saving needs a path, so with the variable and HOME both unset it fails with
// "no HOME".
TEST_F(RegistryTest, NoFileOrNoPathIsTheEmptyRegistry) {
    EXPECT_EQ(load_aliases(), AliasRegistry{});
    EXPECT_EQ(load_aliases_for_update(), AliasRegistry{});
    point_at(dir_ / "missing" / "aliases.toml");
    EXPECT_EQ(load_aliases_for_update(), AliasRegistry{});
    unset_path();
    EXPECT_EQ(load_aliases(), AliasRegistry{});
    EXPECT_EQ(load_aliases_for_update(), AliasRegistry{});
    EXPECT_EQ(save_aliases({{"g", {"issue"}}}), std::unexpected(AliasIoError{"no HOME"}));
}

// ---- saving --------------------------------------------------------------------

TEST_F(RegistryTest, SaveWritesTheTextPrivatelyAndLeavesNoTemporaryFile) {
    // The old file was 0644. After the save it is 0600 and holds only the new text, and the folder
    // has no other name, so the temporary file was renamed into place.
    write_file(registry_, "old = [\"team\"]\n");
    fs::permissions(registry_, fs::perms(0644));
    ASSERT_TRUE(save_aliases({{"g", {"issue", "get"}}}).has_value());
    EXPECT_EQ(read_file(registry_), "g = [\n    \"issue\",\n    \"get\",\n]\n");
    EXPECT_EQ(mode_of(registry_), 0600u);
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"aliases.toml"});

    // An empty registry saves as an empty file, which loads back as empty.
    ASSERT_TRUE(save_aliases({}).has_value());
    EXPECT_EQ(fs::file_size(registry_), 0u);
    EXPECT_EQ(load_aliases(), AliasRegistry{});
}

TEST_F(RegistryTest, SaveCreatesMissingDirectoriesAndWorksWithRelativePaths) {
    // The working directory is changed to dir_ and restored before any ASSERT. Results are
    // collected first and checked afterwards, so a failure cannot leave the process in the wrong
    // directory.
    const auto previous = fs::current_path();
    fs::current_path(dir_);
    point_at("sub/deeper/aliases.toml");
    const auto nested = save_aliases({{"v", {"version"}}});
    point_at("bare.toml");
    const auto bare = save_aliases({{"v", {"version"}}});
    {
        // An empty HOME gives the relative .vorrel-linear/aliases.toml, resolved here against
        // dir_.
        ScopedEnv home("HOME", "");
        unset_path();
        EXPECT_TRUE(save_aliases({{"h", {"team", "list"}}}).has_value());
    }
    fs::current_path(previous);
    ASSERT_TRUE(nested.has_value()) << nested.error().message;
    ASSERT_TRUE(bare.has_value()) << bare.error().message;
    EXPECT_EQ(read_file(dir_ / "sub/deeper/aliases.toml"), "v = [\"version\"]\n");
    EXPECT_EQ(read_file(dir_ / "bare.toml"), "v = [\"version\"]\n");
    EXPECT_EQ(read_file(dir_ / ".vorrel-linear/aliases.toml"), "h = [\n    \"team\",\n    \"list\",\n]\n");
    // Saving made the nested folders and left no temporary file in them.
    EXPECT_EQ(names_in(dir_ / "sub/deeper"), std::set<std::string>{"aliases.toml"});
}

// Reading follows the link to its target. Saving replaces the link itself with a regular file and
// leaves the target's old text untouched.
TEST_F(RegistryTest, ASymlinkIsFollowedWhenReadingAndReplacedWhenSaving) {
    const auto target = dir_ / "real.toml";
    write_file(target, "g = [\"issue\", \"get\"]\n");
    fs::create_symlink(target, registry_);
    EXPECT_EQ(load_aliases(), (AliasRegistry{{"g", {"issue", "get"}}}));

    ASSERT_TRUE(save_aliases({{"v", {"version"}}}).has_value());
    EXPECT_FALSE(fs::is_symlink(registry_));
    EXPECT_EQ(read_file(registry_), "v = [\"version\"]\n");
    EXPECT_EQ(read_file(target), "g = [\"issue\", \"get\"]\n");
}

// Neither a lock nor an error: there is nothing to guard, and a save fails
// by itself.
bool goes_on_unlocked(const AliasLock& lock) {
    // AliasLock holds either an error or a value that can itself be false. A value that is false
    // means no lock was taken and nothing failed.
    return lock && !*lock;
}

// An update that would only take something out makes no folder for its
// lock; one that adds makes the folder saving would make.
TEST_F(RegistryTest, TheLockLivesBesideTheRegistryAndMakesItsFolderOnlyWhenAsked) {
    // Without make_folder the missing "sub" is not created and no lock is taken. With it, the
    // folder is made and a .lock file sits beside the registry while the lock lives, and it is
    // gone once the lock is destroyed.
    const fs::path nested = dir_ / "sub" / "aliases.toml";
    point_at(nested);
    EXPECT_TRUE(goes_on_unlocked(lock_aliases(/*make_folder=*/false)));
    EXPECT_EQ(names_in(dir_), std::set<std::string>{});
    {
        const auto lock = lock_aliases(/*make_folder=*/true);
        ASSERT_TRUE(lock && *lock);
        EXPECT_EQ(names_in(dir_ / "sub"), std::set<std::string>{"aliases.toml.lock"});
    }
    EXPECT_EQ(names_in(dir_ / "sub"), std::set<std::string>{});

    // An unset path and "/" each give the unlocked result, not an error.
    unset_path();
    EXPECT_TRUE(goes_on_unlocked(lock_aliases(/*make_folder=*/true)));
    point_at("/");
    EXPECT_TRUE(goes_on_unlocked(lock_aliases(/*make_folder=*/true)));
}

// Anything at the lock's name that is no lock file of the registry's own is
// an error that names it, and nothing is made where a link there points.
TEST_F(RegistryTest, ALockNameTakenByAnythingButALockFileIsAnError) {
    const fs::path lock_path = dir_ / "aliases.toml.lock";
    const fs::path outside = dir_ / "outside" / "planted";
    fs::create_directories(outside.parent_path());
    // Each planted object makes opening the lock fail. A directory gives EISDIR. A symlink is
    // refused rather than followed, so nothing appears at its target. A FIFO is rejected because
    // it is not a regular file. The message is the cause, then the lock path.
    const struct {
        std::function<void()> plant;
        std::string error;
    } cases[] = {
        {[&] { fs::create_directory(lock_path); }, "Is a directory (os error 21)"},
        {[&] { fs::create_symlink(outside, lock_path); }, "Too many levels of symbolic links (os error 40)"},
        {[&] { ASSERT_EQ(::mkfifo(lock_path.c_str(), 0600), 0); }, "lock file is not a regular file"},
    };
    for (const auto& c : cases) {
        c.plant();
        const AliasLock lock = lock_aliases(/*make_folder=*/true);
        ASSERT_FALSE(lock) << c.error;
        EXPECT_EQ(lock.error().message, c.error + " at path \"" + lock_path.string() + "\"");
        EXPECT_FALSE(fs::exists(outside)) << c.error;
        // Removing what was planted lets the next case start clean.
        fs::remove(lock_path);
    }
}

TEST_F(RegistryTest, SaveFailuresSayWhyAndLeaveNothingBehind) {
    // A regular file where a directory should be: tests run as root, so
    // permissions can't be what stops the save.
    write_file(dir_ / "plain", "not a directory");
    // With the file "plain" in the way, making the folder fails with EEXIST, and one level deeper
    // with ENOTDIR. Neither save changes the file.
    point_at(dir_ / "plain" / "aliases.toml");
    EXPECT_EQ(save_aliases({}), std::unexpected(AliasIoError{"File exists (os error 17)"}));
    point_at(dir_ / "plain" / "sub" / "aliases.toml");
    EXPECT_EQ(save_aliases({}), std::unexpected(AliasIoError{"Not a directory (os error 20)"}));
    EXPECT_EQ(read_file(dir_ / "plain"), "not a directory");

    // The rename can't put a file in place of a directory that holds something.
    fs::create_directories(registry_ / "inside");
    // With a non-empty directory at the registry path, the temporary file can be written but not
    // renamed over it. The error comes from persist_error with EISDIR, and no temporary file is
    // left.
    point_at(registry_);
    EXPECT_EQ(save_aliases({}), std::unexpected(persist_error(EISDIR)));
    EXPECT_EQ(persist_error(EISDIR).message,
              "failed to persist temporary file: Is a directory (os error 21)");
    EXPECT_EQ(names_in(dir_), (std::set<std::string>{"aliases.toml", "plain"}));

    // A directory that takes no new files.
    point_at("/proc/aliases.toml");
    // /proc takes no new files, so creating the temporary file fails. The message ends with that
    // file's path: a leading dot, the registry's name with six random characters before .toml,
    // then .tmp.
    const auto refused = save_aliases({});
    ASSERT_FALSE(refused.has_value());
    EXPECT_THAT(
        refused.error().message,
        MatchesRegex(".* \\(os error [0-9]+\\) at path \"/proc/\\.aliases\\.[A-Za-z0-9]{6}\\.toml\\.tmp\""));

    // An empty variable is used as the path, so saving fails, and loading yields the empty
    // registry.
    point_at("");
    EXPECT_FALSE(save_aliases({}).has_value());
    EXPECT_EQ(load_aliases(), AliasRegistry{});
}

}  // namespace
}  // namespace vl::forgiving
