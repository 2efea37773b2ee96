// Help screens as the parser prints them: short and long help of the root,
// of a group and of a leaf, and the order of options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdline/parser.h"
#include "cmdline/test_tree.h"

namespace cmdline {
namespace {

using testing::root_command;

std::string help_of(std::vector<std::string> path, HelpKind kind) {
    static const Command root = root_command();
    return render_help(root, path, kind);
}

const std::string kRootCommands = R"(Commands:
  issue        Manage Linear issues
  comment      Manage comments on issues
  project      Manage projects
  team         View teams
  user         View users
  label        Issue labels
  cycle        List cycles for a team
  document     Documents (Linear docs)
  attachment   Attachments
  status       Workflow state details
  init         Initialize Linear CLI auth
  profile      Manage lc-compatible profiles
  doctor       `vorrel-linear` extensions
  replay       `vorrel-linear` extensions
  alias        `vorrel-linear` extensions
  completions  `vorrel-linear` extensions
  explain      `vorrel-linear` extensions
  context      `vorrel-linear` extensions
  learn        `vorrel-linear` extensions
  version      Show version information
  help         Print this message or the help of the given subcommand(s)
)";

TEST(Help, RootShort) {
    EXPECT_EQ(help_of({}, HelpKind::Short), R"(Forgiving-syntax CLI for Linear

Usage: vorrel-linear [OPTIONS] <COMMAND>

)" + kRootCommands + R"(
Options:
      --format <FORMAT>    Output format (overrides TTY auto-detection) [possible values: table, json, ndjson, markdown, json-ld]
  -P, --profile <PROFILE>  Profile name to use for the `lc` backend
  -h, --help               Print help (see more with '--help')
  -V, --version            Print version
)");
}

TEST(Help, RootLong) {
    EXPECT_EQ(help_of({}, HelpKind::Long),
              "A command-line program that wraps `lc` (linearctl/0.1.10) with a forgiving subcommand parser, "
              "alias registry, JSON-LD output, and replay log. v0.2.0 implements full `lc` subcommand parity "
              "plus vorrel-linear extensions.\n\n"
              "Usage: vorrel-linear [OPTIONS] <COMMAND>\n\n" +
                  kRootCommands + R"(
Options:
      --format <FORMAT>
          Output format (overrides TTY auto-detection)

          [possible values: table, json, ndjson, markdown, json-ld]

  -P, --profile <PROFILE>
          Profile name to use for the `lc` backend

  -h, --help
          Print help (see a summary with '-h')

  -V, --version
          Print version
)");
}

// The global options and the help flag, as every command below the root
// lists them after its own options.
const std::string kShortGlobals =
    R"(      --format <FORMAT>    Output format (overrides TTY auto-detection) [possible values: table, json, ndjson, markdown, json-ld]
  -P, --profile <PROFILE>  Profile name to use for the `lc` backend
  -h, --help               Print help
)";
const std::string kLongGlobals = R"(      --format <FORMAT>
          Output format (overrides TTY auto-detection)

          [possible values: table, json, ndjson, markdown, json-ld]

  -P, --profile <PROFILE>
          Profile name to use for the `lc` backend

  -h, --help
          Print help
)";

TEST(Help, GroupShortAndLong) {
    const std::string head = R"(Manage comments on issues

Usage: vorrel-linear comment [OPTIONS] <COMMAND>

Commands:
  add   Add a comment to an issue
  list  List comments on an issue
  help  Print this message or the help of the given subcommand(s)
)";
    EXPECT_EQ(help_of({"comment"}, HelpKind::Short), head + R"(
Options:
)" + kShortGlobals);
    EXPECT_EQ(help_of({"comment"}, HelpKind::Long), head + R"(
Options:
)" + kLongGlobals);
}

TEST(Help, LeafShortAndLong) {
    EXPECT_EQ(help_of({"comment", "add"}, HelpKind::Short), R"(Add a comment to an issue

Usage: vorrel-linear comment add [OPTIONS] <ISSUE> [BODY_POSITIONAL]...

Arguments:
  <ISSUE>
  [BODY_POSITIONAL]...  Positional body (for compatibility with `lc comment add ISSUE BODY`)

Options:
  -b, --body <BODY>
)" + kShortGlobals);
    EXPECT_EQ(help_of({"comment", "add"}, HelpKind::Long), R"(Add a comment to an issue

Usage: vorrel-linear comment add [OPTIONS] <ISSUE> [BODY_POSITIONAL]...

Arguments:
  <ISSUE>

  [BODY_POSITIONAL]...
          Positional body (for compatibility with `lc comment add ISSUE BODY`)

Options:
  -b, --body <BODY>

)" + kLongGlobals);
}

TEST(Help, DefaultsAndCommandsWithoutAbout) {
    EXPECT_EQ(help_of({"team", "list"}, HelpKind::Short), R"(List teams

Usage: vorrel-linear team list [OPTIONS]

Options:
  -q, --query <QUERY>
      --include-archived
      --order-by <ORDER_BY>
      --limit <LIMIT>        [default: 50]
      --format <FORMAT>      Output format (overrides TTY auto-detection) [possible values: table, json, ndjson, markdown, json-ld]
  -P, --profile <PROFILE>    Profile name to use for the `lc` backend
  -h, --help                 Print help
)");
    EXPECT_NE(
        help_of({"completions"}, HelpKind::Short).find("Commands:\n  bash\n  zsh\n  fish\n  help  Print"),
        std::string::npos);
}

// Options sort by display number, then by the short letter (lower case
// first) or else the long name; the globals keep the root's 20 and 21, so
// --format (20) meets --limit (20) and goes first by name.
TEST(Help, OptionOrderInterleavesGlobalsByDisplayNumber) {
    const std::string help = help_of({"issue", "list"}, HelpKind::Short);
    const std::vector<std::string> expected_order{"--team",
                                                  "--assignee",
                                                  "--state",
                                                  "--exclude-state",
                                                  "--label",
                                                  "--project",
                                                  "--cycle",
                                                  "--search",
                                                  "--order-by",
                                                  "--include-archived",
                                                  "--show-completed",
                                                  "--created-after",
                                                  "--created-before",
                                                  "--updated-after",
                                                  "--updated-before",
                                                  "--completed-after",
                                                  "--completed-before",
                                                  "--due-date ",
                                                  "--due-date-after",
                                                  "--due-date-before",
                                                  "--format",
                                                  "--limit",
                                                  "--profile",
                                                  "--help"};
    std::size_t last = 0;
    for (const std::string& name : expected_order) {
        const std::size_t at = help.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, last) << name;
        last = at;
    }
}

TEST(Help, SameNumberSortsLowerCaseShortBeforeUpperCaseAndLongNames) {
    const Command root = Command("t")
                             .arg(Arg::flag("zulu").short_name('Z').display_order(1))
                             .arg(Arg::flag("alpha").display_order(1))
                             .arg(Arg::flag("zed").short_name('z').display_order(1))
                             .arg(Arg::flag("first").display_order(0));
    EXPECT_EQ(render_help(root, {}, HelpKind::Short), R"(Usage: t [OPTIONS]

Options:
      --first
      --alpha
  -z, --zed
  -Z, --zulu
  -h, --help   Print help
)");
}

TEST(Help, StylingOnlyForATerminal) {
    const Command root = root_command();
    const std::vector<std::string> path{"issue"};
    const std::string plain = render_help(root, path, HelpKind::Short, {}, false);
    const std::string styled = render_help(root, path, HelpKind::Short, {}, true);
    EXPECT_EQ(plain.find('\x1b'), std::string::npos);
    EXPECT_NE(styled.find("\x1b["), std::string::npos);
    // Styling never shifts the columns: stripping it gives the plain text.
    std::string stripped;
    for (std::size_t i = 0; i < styled.size(); ++i) {
        if (styled[i] == '\x1b') {
            while (styled[i] != 'm') ++i;
            continue;
        }
        stripped += styled[i];
    }
    EXPECT_EQ(stripped, plain);
}

TEST(Usage, LinesNameWhatTheCommandNeeds) {
    const Command root = root_command();
    struct Case {
        std::vector<std::string> path;
        std::string usage;
    };
    for (const Case& c : std::vector<Case>{
             {{}, "vl [OPTIONS] <COMMAND>"},
             {{"issue", "create"}, "vl issue create [OPTIONS] --team <TEAM> --title <TITLE>"},
             {{"issue", "get"}, "vl issue get [OPTIONS] <IDS>..."},
             {{"explain", "cmd"}, "vl explain cmd [OPTIONS] [LINE]..."},
             {{"help"}, "vl help [COMMAND]..."},
         }) {
        EXPECT_EQ(render_usage(root, c.path, {.display_name = "vl"}), c.usage);
    }
}

}  // namespace
}  // namespace cmdline
