// The completion scripts of vorrel-linear, loaded and asked in the real
// shells.
#include "cli/completions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_tree.h"
#include "cmdline/shell_harness.h"

namespace vl::cli {
namespace {

using cmdline::testing::ShellRun;
using cmdline::testing::ShellSandbox;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAreArray;

// The top-level names in tree order. They must match the order checked in
// `RootAndTopLevelInDispatchOrder`, because bash results are compared in order.
const std::vector<std::string> kTopLevel{"issue",       "comment", "project",  "team",       "user",
                                         "label",       "cycle",   "document", "attachment", "status",
                                         "init",        "profile", "doctor",   "replay",     "alias",
                                         "completions", "explain", "context",  "learn",      "version"};
const std::vector<std::string> kFormats{"table", "json", "ndjson", "markdown", "json-ld"};
const std::vector<std::string> kIssueSubs{"list", "get", "create", "update", "delete", "batch", "mine"};

// Generated completions offer `help` after the declared sub-commands, so expected lists append it
// last.
std::vector<std::string> with_help(std::vector<std::string> names) {
    names.emplace_back("help");
    return names;
}

std::string script(Shell shell) {
    return generate_completions(shell, cli_command());
}

// Each level of the tree below the root that has sub-commands, as the words
// that lead to it and the names it offers (help last).
struct GroupLevel {
    // The words that lead to the level, ending in a space, so the shell is asked for the next
    // word.
    std::string words;
    std::vector<std::string> subs;
};

// Walks the tree in pre-order and records only commands that have sub-commands. For example, the
// root is recorded as "vorrel-linear " and issue as "vorrel-linear issue ".
void collect_groups(const cmdline::Command& command, const std::string& words, std::vector<GroupLevel>& out) {
    if (!command.has_subcommands()) return;
    std::vector<std::string> names;
    for (const cmdline::Command& sub : command.get_subcommands()) names.push_back(sub.get_name());
    out.push_back({words, with_help(names)});
    for (const cmdline::Command& sub : command.get_subcommands()) {
        collect_groups(sub, words + sub.get_name() + " ", out);
    }
}

TEST(CompletionsBash, OffersCommandsFormatsAndOptionsOfTheWholeTree) {
    ShellSandbox box;
    // Shell completion results are checked by index. Bash returns its registration line first, so
    // `got[i + 1]` answers `queries[i]`.
    const std::vector<std::string> queries{
        "vorrel-linear ",
        "vorrel-linear issue list --format ",
        "vorrel-linear issue list --",
        "vorrel-linear issue list -",
        "vorrel-linear issue ",
        "vorrel-linear help ",
        "vorrel-linear issue help ",
        "vorrel-linear --format json issue list --format ",
        "vorrel-linear --profile issue ",
        "vorrel-linear init -",
    };
    ShellRun run;
    const auto got =
        cmdline::testing::bash_complete(box, script(Shell::Bash), "vorrel-linear", queries, &run);
    // The extra entry is the registration line that `got[0]` holds.
    ASSERT_EQ(got.size(), queries.size() + 1) << run.err;
    EXPECT_EQ(run.err, "");
    // bash 4.4 and newer keep the tree's order.
    EXPECT_THAT(got[0],
                ElementsAre("complete -o bashdefault -o default -o nosort -F _vorrel-linear vorrel-linear"));
    EXPECT_THAT(got[1], ElementsAreArray(with_help(kTopLevel)));
    EXPECT_THAT(got[2], ElementsAreArray(kFormats));
    EXPECT_THAT(got[3],
                IsSupersetOf({"--team", "--limit", "--include-archived", "--format", "--profile", "--help"}));
    // --version exists only at the root, so it must not be offered below it.
    EXPECT_THAT(got[3], Not(Contains("--version")));
    EXPECT_THAT(got[4], IsSupersetOf({"-t", "--team", "-P", "-h"}));
    EXPECT_THAT(got[5], ElementsAreArray(with_help(kIssueSubs)));
    // After `help`, the same names are offered without `help` itself.
    EXPECT_THAT(got[6], ElementsAreArray(kTopLevel));
    EXPECT_THAT(got[7], ElementsAreArray(kIssueSubs));
    EXPECT_THAT(got[8], ElementsAreArray(kFormats));
    // "issue" is the value of --profile here, not the command.
    EXPECT_THAT(got[9], ElementsAreArray(with_help(kTopLevel)));
    // init's own --profile/-p stands in for the global one.
    EXPECT_THAT(got[10], IsSupersetOf({"-p", "--profile", "--api-key", "--format"}));
    EXPECT_THAT(got[10], Not(Contains("-P")));
}

// Every level with sub-commands, and the `help` below it, in every shell:
// the sub-commands (help last) and, after help, the same names without it.
TEST(Completions, EveryGroupAndItsHelpOfferTheirSubcommandsInEveryShell) {
    std::vector<GroupLevel> groups;
    collect_groups(cli_command(), "vorrel-linear ", groups);
    // The root plus 18 top-level groups, with nothing deeper counted. A nested group below a
    // top-level command would raise this count.
    ASSERT_EQ(groups.size(), 19u);  // the root and the 18 top-level groups
    std::vector<std::string> queries;
    std::vector<std::vector<std::string>> expected;
    for (const GroupLevel& g : groups) {
        queries.push_back(g.words);
        expected.push_back(g.subs);
        queries.push_back(g.words + "help ");
        // The `help` query expects the same names minus the final `help`.
        expected.emplace_back(g.subs.begin(), g.subs.end() - 1);
    }
    for (Shell shell : {Shell::Bash, Shell::Zsh, Shell::Fish}) {
        ShellSandbox box;
        ShellRun run;
        std::vector<std::vector<std::string>> got;
        if (shell == Shell::Bash) {
            got = cmdline::testing::bash_complete(box, script(shell), "vorrel-linear", queries, &run);
            // Removing this line keeps `got` aligned with `queries` for bash, matching zsh and
            // fish.
            if (!got.empty()) got.erase(got.begin());  // the registration line
        } else if (shell == Shell::Zsh) {
            got = cmdline::testing::zsh_complete(box, script(shell), "vorrel-linear", queries, &run);
        } else {
            got = cmdline::testing::fish_complete(box, script(shell), queries, &run);
        }
        ASSERT_EQ(got.size(), queries.size()) << static_cast<int>(shell) << run.err;
        for (std::size_t i = 0; i < queries.size(); ++i) {
            // Only bash keeps the tree's order. For zsh and fish, only the set of names is
            // compared.
            if (shell == Shell::Bash) {
                EXPECT_THAT(got[i], ElementsAreArray(expected[i])) << queries[i];
            } else {
                EXPECT_THAT(got[i], UnorderedElementsAreArray(expected[i]))
                    << static_cast<int>(shell) << queries[i];
            }
        }
    }
}

// The script carries both registration lines: one with nosort and one without. The name of the
// test ties the line without nosort to bash versions before 4.4. `compgen -W` is used to build the
// word lists.
TEST(CompletionsBash, RegistersWithoutNosortBeforeBash44) {
    const std::string text = script(Shell::Bash);
    EXPECT_THAT(text, StartsWith("_vorrel-linear() {"));
    EXPECT_NE(text.find("complete -F _vorrel-linear -o nosort -o bashdefault -o default vorrel-linear\n"),
              std::string::npos);
    EXPECT_NE(text.find("complete -F _vorrel-linear -o bashdefault -o default vorrel-linear\n"),
              std::string::npos);
    EXPECT_NE(text.find("compgen -W"), std::string::npos);
}

// The same queries as bash, minus the option and global-argument cases. This set adds "help issue
// ", which must offer issue's sub-commands without `help`.
TEST(CompletionsFish, CompleteGivesTheSameAnswers) {
    ShellSandbox box;
    const std::vector<std::string> queries{
        "vorrel-linear ",
        "vorrel-linear issue list --format ",
        "vorrel-linear issue list -",
        "vorrel-linear issue ",
        "vorrel-linear help ",
        "vorrel-linear issue help ",
        "vorrel-linear help issue ",
    };
    ShellRun run;
    const auto got = cmdline::testing::fish_complete(box, script(Shell::Fish), queries, &run);
    ASSERT_EQ(got.size(), queries.size()) << run.err;
    EXPECT_EQ(run.err, "");
    // fish sorts what it offers.
    EXPECT_THAT(got[0], UnorderedElementsAreArray(with_help(kTopLevel)));
    EXPECT_THAT(got[1], UnorderedElementsAreArray(kFormats));
    EXPECT_THAT(got[2],
                IsSupersetOf({"--team", "-t", "--limit", "--format", "--profile", "-P", "--help", "-h"}));
    EXPECT_THAT(got[3], UnorderedElementsAreArray(with_help(kIssueSubs)));
    EXPECT_THAT(got[4], UnorderedElementsAreArray(kTopLevel));
    EXPECT_THAT(got[5], UnorderedElementsAreArray(kIssueSubs));
    EXPECT_THAT(got[6], UnorderedElementsAreArray(kIssueSubs));
}

TEST(CompletionsFish, EveryLineCompletesVorrelLinearAtAKnownLevel) {
    const std::string text = script(Shell::Fish);
    // Splits the script into lines and requires every line to be a `complete` for vorrel-linear
    // with a `__fish_` condition.
    std::size_t start = 0;
    std::size_t count = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        EXPECT_THAT(line, StartsWith("complete -c vorrel-linear -n '__fish_"));
        start = end + 1;
        ++count;
    }
    // More than 100 lines shows that the whole tree is covered, not just the top level. The two
    // conditions below check the top level and a nested level.
    EXPECT_GT(count, 100u);
    EXPECT_NE(text.find("-n '__fish_use_subcommand'"), std::string::npos);
    EXPECT_NE(text.find("__fish_seen_subcommand_from issue; and __fish_seen_subcommand_from list"),
              std::string::npos);
}

TEST(CompletionsZsh, LoadsUnderCompinit) {
    const std::string text = script(Shell::Zsh);
    EXPECT_THAT(text, StartsWith("#compdef vorrel-linear\n"));
    EXPECT_NE(text.find("_arguments"), std::string::npos);
    ShellSandbox box;
    const std::string path = box.write("syntax/_vorrel-linear", text);
    // `zsh -n` only parses the file, catching syntax errors without running it.
    const ShellRun syntax = box.run({"zsh", "-n", path});
    EXPECT_EQ(syntax.status, 0) << syntax.err;
    EXPECT_EQ(syntax.err, "");
    const ShellRun load = cmdline::testing::zsh_load(box, text, "vorrel-linear");
    EXPECT_EQ(load.status, 0) << load.err;
    // The three lines report that the function was bound, that the file loaded, and which file was
    // sourced under compinit.
    EXPECT_EQ(load.out, "bound=_vorrel-linear\nloaded=1\nsourced=_vorrel-linear\n");
    EXPECT_EQ(load.err, "");
}

TEST(CompletionsZsh, CompletesInTheLineEditor) {
    ShellSandbox box;
    const std::vector<std::string> queries{
        "vorrel-linear issue ",         "vorrel-linear issue list --format ", "vorrel-linear ",
        "vorrel-linear issue list --t", "vorrel-linear help issue ",
    };
    ShellRun run;
    const auto got = cmdline::testing::zsh_complete(box, script(Shell::Zsh), "vorrel-linear", queries, &run);
    ASSERT_EQ(got.size(), queries.size()) << run.err << run.out;
    EXPECT_THAT(got[0], UnorderedElementsAreArray(with_help(kIssueSubs)));
    EXPECT_THAT(got[1], UnorderedElementsAreArray(kFormats));
    EXPECT_THAT(got[2], UnorderedElementsAreArray(with_help(kTopLevel)));
    // A partial option such as "--t" must complete to at least --team.
    EXPECT_THAT(got[3], Contains("--team"));
    EXPECT_THAT(got[4], UnorderedElementsAreArray(kIssueSubs));
}

TEST(Completions, AlwaysForVorrelLinearWhateverTheRootIsCalled) {
    // As when the definition was built for a run through a link named vl.
    cmdline::Command renamed = cli_command().name("vl");
    const std::string bash = generate_completions(Shell::Bash, renamed);
    EXPECT_NE(bash.find("complete -F _vorrel-linear -o nosort -o bashdefault -o default vorrel-linear"),
              std::string::npos);
    // No registration may name the renamed root, and the bash script must be identical to the one
    // for the unrenamed tree.
    EXPECT_EQ(bash.find(" vl\n"), std::string::npos);
    EXPECT_THAT(generate_completions(Shell::Zsh, renamed), StartsWith("#compdef vorrel-linear\n"));
    EXPECT_THAT(generate_completions(Shell::Fish, renamed), StartsWith("complete -c vorrel-linear "));
    EXPECT_EQ(bash, script(Shell::Bash));
}

}  // namespace
}  // namespace vl::cli
