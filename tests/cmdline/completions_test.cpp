// Completion scripts of a small tree whose texts and shapes are awkward for
// shell quoting, loaded and asked in the real shells.
#include "cmdline/completions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdline/shell_harness.h"

namespace cmdline::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// Help texts with every character that the scripts' quoting must survive.
constexpr const char* kAwkward = "Team's key [short]: e.g. $HOME `id` \\n (x)";

// Builds the tree every script is generated from: a required sub-command at two levels, options
// with short names and repeats, fixed value lists on an option and a positional, a free
// positional, a nested group, and two global options, one of which login shadows with its own
// --profile/-p.
Command tool() {
    return Command("tool")
        .version("1.0")
        .subcommand_required()
        .subcommand(Command("list")
                        .about("List things: all of them, 'quoted' [x]")
                        .arg(Arg::option("team").short_name('t').help(kAwkward))
                        .arg(Arg::option("label").short_name('l').repeated().help("A label"))
                        .arg(Arg::flag("all").help("Everything"))
                        .arg(Arg::option("sort").value_parser(ValueParser::one_of({"asc", "desc"}))))
        .subcommand(
            Command("show")
                .about("Show one")
                .arg(Arg::positional("kind").required().value_parser(ValueParser::one_of({"issue", "team"}))))
        .subcommand(Command("login").about("Log in").arg(Arg::option("profile").short_name('p').help("Own")))
        .subcommand(Command("remote")
                        .about("Remotes")
                        .subcommand_required()
                        .subcommand(Command("add").about("Add one").arg(Arg::positional("url").required()))
                        .subcommand(Command("prune").about("Prune")))
        .arg(Arg::option("profile").short_name('P').global().help("Profile"))
        .arg(Arg::option("color").global().value_parser(ValueParser::one_of({"auto", "always", "never"})));
}

// Rebuilds the tree on each call, so every test gets a script for the same structure under the
// program name 'tool'.
std::string script(CompletionShell shell) {
    return completion_script(shell, tool(), "tool");
}

TEST(CompletionScriptBash, WalksTheTreeSkippingOptionValues) {
    ShellSandbox box;
    // Each query is the command line typed so far; a trailing space asks for the next word, a
    // trailing prefix asks for its completions.
    const std::vector<std::string> queries{
        "tool ",
        "tool -",
        "tool --profile remote ",       // a value spelled like a command
        "tool list --sort ",            // an option's own values
        "tool list --sort = d",         // --sort=d split at '=' by bash
        "tool list --color ",           // a global option's values below the root
        "tool remote --color always ",  // a global option before the sub-command
        "tool remote prune -",          // no --version below the root
        "tool show ",                   // a positional's values
        "tool remote add ",             // a free positional: the shell's own completion
        "tool login -",                 // the own --profile/-p replaces the global one
        "tool help remote ",            // help takes the path of names
        "tool list -- ",                // after "--" only the shell's own completion
        "tool list --team ",            // a free value
    };
    ShellRun run;
    // bash_complete returns one list per query plus a leading entry holding the command that
    // registers the script, hence one more list than queries.
    const auto got = bash_complete(box, script(CompletionShell::Bash), "tool", queries, &run);
    ASSERT_EQ(got.size(), queries.size() + 1) << run.err;
    EXPECT_EQ(run.err, "");
    // The _tool function is bound to tool with the shell's default completion as fallback and with
    // sorting off, so the lists below keep the order the script produced.
    EXPECT_THAT(got[0], ElementsAre("complete -o bashdefault -o default -o nosort -F _tool tool"));
    // From here on got[i] answers queries[i - 1].
    EXPECT_THAT(got[1], ElementsAre("list", "show", "login", "remote", "help"));
    // After a lone '-' at the root only options are offered: the two globals, help and the
    // root-only --version/-V.
    EXPECT_THAT(got[2], ElementsAre("--profile", "-P", "--color", "--help", "-h", "--version", "-V"));
    // The word after --profile is skipped as its value, so 'remote' does not move the walk into
    // that sub-command.
    EXPECT_THAT(got[3], ElementsAre("list", "show", "login", "remote", "help"));
    EXPECT_THAT(got[4], ElementsAre("asc", "desc"));
    // bash split '--sort=d' at '=', and only desc starts with d.
    EXPECT_THAT(got[5], ElementsAre("desc"));
    EXPECT_THAT(got[6], ElementsAre("auto", "always", "never"));
    EXPECT_THAT(got[7], ElementsAre("add", "prune", "help"));
    // Below the root the version flags are gone, leaving the globals and help.
    EXPECT_THAT(got[8], ElementsAre("--profile", "-P", "--color", "--help", "-h"));
    EXPECT_THAT(got[9], ElementsAre("issue", "team"));
    // An empty list hands completion to the shell's defaults, as for the free url positional.
    EXPECT_THAT(got[10], IsEmpty());
    // login's own -p takes the place of the global -P.
    EXPECT_THAT(got[11], ElementsAre("--profile", "-p", "--color", "--help", "-h"));
    // help offers the sub-commands of its path but not another help.
    EXPECT_THAT(got[12], ElementsAre("add", "prune"));
    EXPECT_THAT(got[13], IsEmpty());
    EXPECT_THAT(got[14], IsEmpty());
}

TEST(CompletionScriptFish, QuotesTextsAndKeepsLevelsApart) {
    ShellSandbox box;
    const std::vector<std::string> queries{
        "tool ",
        "tool list -",
        "tool list --sort ",
        "tool show ",
        "tool login -",
        "tool remote ",
        "tool help ",
        "tool help remote ",
        "tool remote prune -",
        "tool help list -",  // help takes no options, and list's are not its
    };
    ShellRun run;
    // Unlike the bash helper, fish_complete returns exactly one list per query, with no
    // registration entry.
    const auto got = fish_complete(box, script(CompletionShell::Fish), queries, &run);
    ASSERT_EQ(got.size(), queries.size()) << run.err;
    EXPECT_EQ(run.err, "");
    // Order is not checked for fish, so these matchers are unordered or superset ones.
    EXPECT_THAT(got[0], UnorderedElementsAre("list", "show", "login", "remote", "help"));
    EXPECT_THAT(got[1], IsSupersetOf({"--team", "-t", "--label", "-l", "--all", "--sort", "--profile", "-P",
                                      "--color", "--help", "-h"}));
    // --version exists only at the root, so list's options must not include it.
    EXPECT_THAT(got[1], Not(Contains("--version")));
    EXPECT_THAT(got[2], UnorderedElementsAre("asc", "desc"));
    EXPECT_THAT(got[3], UnorderedElementsAre("issue", "team"));
    EXPECT_THAT(got[4], IsSupersetOf({"-p", "--profile"}));
    // login's local -p replaces the global -P, so -P must be absent.
    EXPECT_THAT(got[4], Not(Contains("-P")));
    EXPECT_THAT(got[5], UnorderedElementsAre("add", "prune", "help"));
    // help at the root offers every sub-command except itself.
    EXPECT_THAT(got[6], UnorderedElementsAre("list", "show", "login", "remote"));
    EXPECT_THAT(got[7], UnorderedElementsAre("add", "prune"));
    EXPECT_THAT(got[8], IsSupersetOf({"--profile", "--color", "--help"}));
    EXPECT_THAT(got[8], Not(Contains("--team")));
    // help takes no options, and list's own options are not offered once it follows help.
    EXPECT_THAT(got[9], IsEmpty());
}

// Runs fish directly rather than through fish_complete, to read the raw candidate, tab and
// description lines that complete -C prints.
TEST(CompletionScriptFish, ShowsTheHelpTextsUnchanged) {
    ShellSandbox box;
    const std::string text = script(CompletionShell::Fish);
    const std::string path = box.write("describe.fish", text);
    // Two queries, one per line: a long-option prefix under list, and the root's sub-commands.
    const std::string query = box.write("q", "tool list --t\ntool \n");
    // The driver sources the script, exiting with status 3 if it fails to load, then asks for
    // completions of each query line.
    const std::string driver = box.write("d.fish", R"(source $argv[1]; or exit 3
for line in (cat $argv[2])
    complete -C "$line"
end
)");
    const ShellRun run = box.run({"fish", "--no-config", driver, path, query});
    ASSERT_EQ(run.status, 0) << run.err;
    // kAwkward's quotes, brackets, dollar sign, backticks and backslash must reach the description
    // exactly as written, with nothing expanded or altered by fish.
    EXPECT_NE(run.out.find(std::string("--team\t") + kAwkward + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("list\tList things: all of them, 'quoted' [x]\n"), std::string::npos) << run.out;
}

TEST(CompletionScriptZsh, LoadsAndCompletesEveryShape) {
    const std::string text = script(CompletionShell::Zsh);
    ShellSandbox box;
    // zsh -n only parses the file, so a syntax error shows here without anything being run.
    const ShellRun syntax = box.run({"zsh", "-n", box.write("syntax/_tool", text)});
    EXPECT_EQ(syntax.status, 0) << syntax.err;
    const ShellRun load = zsh_load(box, text, "tool");
    // zsh_load's output shows the completion function bound, loaded and sourced under the name
    // _tool, and it must print nothing on standard error.
    EXPECT_EQ(load.out, "bound=_tool\nloaded=1\nsourced=_tool\n") << load.err;
    EXPECT_EQ(load.err, "");

    const std::vector<std::string> queries{
        "tool ",
        "tool list --sort ",
        "tool show ",
        "tool remote ",
        "tool help remote ",
        "tool list -t x --",   // a single option is not offered twice
        "tool list -l x --l",  // a repeated one is
        "tool login --p",
        "tool --profile remote ",
    };
    ShellRun run;
    // One list per query, as with fish.
    const auto got = zsh_complete(box, text, "tool", queries, &run);
    ASSERT_EQ(got.size(), queries.size()) << run.err << run.out;
    EXPECT_THAT(got[0], UnorderedElementsAre("list", "show", "login", "remote", "help"));
    EXPECT_THAT(got[1], UnorderedElementsAre("asc", "desc"));
    EXPECT_THAT(got[2], UnorderedElementsAre("issue", "team"));
    EXPECT_THAT(got[3], UnorderedElementsAre("add", "prune", "help"));
    EXPECT_THAT(got[4], UnorderedElementsAre("add", "prune"));
    EXPECT_THAT(got[5], IsSupersetOf({"--label", "--all", "--sort", "--color", "--profile"}));
    // --team was already given as -t x, and a single-value option is not offered a second time.
    EXPECT_THAT(got[5], Not(Contains("--team")));
    EXPECT_THAT(got[6], Contains("--label"));
    // The prefix --p matches one entry, so login's own --profile and the global one are not both
    // listed.
    EXPECT_THAT(got[7], UnorderedElementsAre("--profile"));
    // Skipping the value of --profile keeps the walk at the root.
    EXPECT_THAT(got[8], UnorderedElementsAre("list", "show", "login", "remote", "help"));
}

}  // namespace
}  // namespace cmdline::testing
