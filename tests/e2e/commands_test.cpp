// The commands that need no backend, and those that answer for themselves
// until theirs exists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/command_tree.h"
#include "cli/completions.h"
#include "e2e/harness.h"

namespace vl::e2e {
namespace {

using ::testing::StartsWith;

// Refusal of a declared but unbuilt command: nothing on stdout, one line on stderr, status 2.
const Outcome kNotYet{"", "error: subcommand not yet implemented\n", 2};
// version prints name and version, then a blank line; 407 shows --format does not change it.
const Outcome kVersion{"vorrel-linear 0.2.0\n\n", "", 0};

// Leaves a trailing space; only used to label failed expectations.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) text += word + " ";
    return text;
}

TEST(Commands, TheCommandsWithoutABackendRunWhateverTheBackendNameAndWithoutKeys) {
    Sandbox sandbox;
    // Empty, unknown and differently cased backend names; none of these commands depends on the
    // name, and LINEAR_API_KEY is given as nullopt.
    for (const char* backend : {"", "nope", "GraphQL", "graphql", "lc"}) {
        const std::map<std::string, std::optional<std::string>> env{{"VORREL_LINEAR_BACKEND", backend},
                                                                    {"LINEAR_API_KEY", std::nullopt}};
        EXPECT_EQ(run(sandbox, {.words = {"version"}, .env = env}), kVersion) << backend;
        EXPECT_EQ(run(sandbox, {.words = {"version", "--format", "json"}, .env = env}), kVersion) << backend;
        EXPECT_EQ(
            run(sandbox, {.words = {"alias", "list"}, .env = env}),
            (Outcome{"(no aliases -- add one with `vorrel-linear alias add <name> <canonical>`)\n", "", 0}))
            << backend;
        // Only the status and the start of the JSON are pinned here.
        const Outcome context = run(sandbox, {.words = {"context", "dump", "issue"}, .env = env});
        EXPECT_EQ(context.status, 0) << backend;
        EXPECT_THAT(context.out, StartsWith("{\n  \"@vocab\": ")) << backend;
        for (const char* shell : {"bash", "zsh", "fish"}) {
            EXPECT_EQ(run(sandbox, {.words = {"completions", shell}, .env = env}).status, 0) << shell;
        }
    }
}

// The backend is "nope". At 472 that name gives status 6, so getting kNotYet here shows the
// refusal comes before any backend is chosen.
TEST(Commands, DeclaredButUnbuiltCommandsAreRefusedWithoutTouchingABackend) {
    Sandbox sandbox;
    const std::vector<std::vector<std::string>> refused = {
        {"replay", "run", "x"},
        {"explain", "cmd", "anything"},
        {"learn", "list"},
    };
    for (const auto& words : refused) {
        EXPECT_EQ(run(sandbox, {.words = words, .env = {{"VORREL_LINEAR_BACKEND", "nope"}}}), kNotYet)
            << joined(words);
    }
}

TEST(Commands, ContextDumpKnowsIssueAndCommentOnly) {
    Sandbox sandbox;
    EXPECT_EQ(run(sandbox, {.words = {"context", "dump", "comment"}}).status, 0);
    // The kind is matched case-sensitively. The empty word gets the same message, with nothing
    // between the quotes.
    for (const char* kind : {"Issue", "team", ""}) {
        EXPECT_EQ(
            run(sandbox, {.words = {"context", "dump", kind}}),
            (Outcome{"", "error: unknown resource kind '" + std::string(kind) + "' (try: issue, comment)\n",
                     2}))
            << kind;
    }
}

// The expected script is built from cli_command() itself, so a change to the command tree changes
// both sides together.
TEST(Commands, CompletionsAreTheGeneratedScriptByteForByte) {
    Sandbox sandbox;
    const auto definition = cli::cli_command();
    const std::pair<const char*, cli::Shell> shells[] = {
        {"bash", cli::Shell::Bash}, {"zsh", cli::Shell::Zsh}, {"fish", cli::Shell::Fish}};
    for (const auto& [word, shell] : shells) {
        EXPECT_EQ(run(sandbox, {.words = {"completions", word}}),
                  (Outcome{cli::generate_completions(shell, definition), "", 0}))
            << word;
    }
    // Named otherwise, the program still completes for vorrel-linear.
    EXPECT_EQ(run(sandbox, {.words = {"completions", "bash"}, .program_name = "vl"}).out,
              cli::generate_completions(cli::Shell::Bash, definition));
}

TEST(Commands, AliasesAreAddedListedUsedAndRemovedOnDisk) {
    Sandbox sandbox;
    EXPECT_EQ(run(sandbox, {.words = {"alias", "add", "v", "version"}}),
              (Outcome{"alias added: v -> version\n", "", 0}));
    EXPECT_EQ(run(sandbox, {.words = {"alias", "add", "ls", "issue", "list"}}),
              (Outcome{"alias added: ls -> issue list\n", "", 0}));
    // Sorted by name, with each name padded to the longest plus two: "ls" gets two spaces and "v"
    // three.
    EXPECT_EQ(run(sandbox, {.words = {"alias", "list"}}),
              (Outcome{"  ls  -> issue list\n  v   -> version\n", "", 0}));
    // Keys are sorted. A canonical of several words is written one element per line with a
    // trailing comma; a single word stays inline.
    EXPECT_EQ(sandbox.read(".vorrel-linear/aliases.toml"),
              "ls = [\n    \"issue\",\n    \"list\",\n]\nv = [\"version\"]\n");
    // The alias is replaced by its canonical words, so "v" runs version.
    EXPECT_EQ(run(sandbox, {.words = {"v"}}), kVersion);
    // Words after the alias follow its canonical words, so the run reaches the unknown backend and
    // ends with status 6.
    EXPECT_EQ(run(sandbox, {.words = {"ls", "--team", "ENG"}, .env = {{"VORREL_LINEAR_BACKEND", "nope"}}}),
              (Outcome{"", "error: backend unavailable: unknown backend: nope\n", 6}));

    EXPECT_EQ(run(sandbox, {.words = {"alias", "remove", "v"}}), (Outcome{"alias removed: v\n", "", 0}));
    // Removing an alias that is gone fails with status 1.
    EXPECT_EQ(run(sandbox, {.words = {"alias", "remove", "v"}}),
              (Outcome{"", "error: no such alias: v\n", 1}));
    // With the alias gone, "v" is an unknown command, status 2.
    EXPECT_EQ(run(sandbox, {.words = {"v"}}).status, 2);

    // VORREL_LINEAR_ALIASES_PATH moves the registry, and its missing folder "elsewhere" is
    // created.
    const auto custom = sandbox.home() / "elsewhere" / "mine.toml";
    EXPECT_EQ(run(sandbox, {.words = {"alias", "add", "t", "team", "list"},
                            .env = {{"VORREL_LINEAR_ALIASES_PATH", custom.string()}}})
                  .status,
              0);
    EXPECT_EQ(sandbox.read("elsewhere/mine.toml"), "t = [\n    \"team\",\n    \"list\",\n]\n");
}

}  // namespace
}  // namespace vl::e2e
