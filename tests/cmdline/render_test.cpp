// Help screens as the parser prints them: short and long help of the root,
// of a group and of a leaf, and the order of options. Each test builds the
// small tree it shows on the fixture's root (tree_fixture.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdline/parser.h"
#include "cmdline/tree_fixture.h"

namespace cmdline {
namespace {

// Fixture whose tests assign the TreeTest root and then compare the rendered help against literal
// expected text.
class Help : public testing::TreeTest {
  protected:
    // Passes the fixture's current root to render_help, so a test must assign root before calling
    // this; an empty path asks for the root's own help.
    std::string help_of(std::vector<std::string> path, HelpKind kind) const {
        return render_help(root, path, kind);
    }
};

// The global options and the help flag, as every command below the root
// lists them after its own options.
const std::string kShortGlobals =
    R"(      --format <FORMAT>    Output format [possible values: table, json, ndjson]
  -P, --profile <PROFILE>  Profile to use
  -h, --help               Print help
)";
// The long layout puts each description on its own line indented under the flag. A blank line
// separates entries, and the possible values become a paragraph of their own.
const std::string kLongGlobals = R"(      --format <FORMAT>
          Output format

          [possible values: table, json, ndjson]

  -P, --profile <PROFILE>
          Profile to use

  -h, --help
          Print help
)";

// The group needs a subcommand, and its leaf "add" mixes a required positional, an option named
// body with short 'b', and a trailing positional that accepts hyphen values. The option and the
// trailing positional have different names, so both can appear in one screen.
Command comment_group() {
    return Command("comment")
        .about("Manage comments")
        .subcommand_required()
        .help_when_bare()
        .subcommand(Command("add")
                        .about("Add a comment")
                        .arg(Arg::positional("issue").required())
                        .arg(Arg::option("body").short_name('b'))
                        .arg(Arg::positional("body_positional")
                                 .trailing()
                                 .allow_hyphen_values()
                                 .help("The body as words")))
        .subcommand(Command("list").about("List comments"));
}

// The root screen is the only one in these expectations that lists -V, --version and adds a
// pointer from one help kind to the other.
TEST_F(Help, RootShortAndLong) {
    root = program({comment_group(), Command("version").about("Show the version")});
    const std::string commands = R"(Commands:
  comment  Manage comments
  version  Show the version
  help     Print this message or the help of the given subcommand(s)
)";
    // The short form keeps each description on the flag's line, aligned to the widest flag, here
    // "-P, --profile <PROFILE>".
    EXPECT_EQ(help_of({}, HelpKind::Short), R"(Does things

Usage: tool [OPTIONS] <COMMAND>

)" + commands + R"(
Options:
      --format <FORMAT>    Output format [possible values: table, json, ndjson]
  -P, --profile <PROFILE>  Profile to use
  -h, --help               Print help (see more with '--help')
  -V, --version            Print version
)");
    // The help flag's text changes with the kind: short points to '--help', long points back to
    // '-h'.
    EXPECT_EQ(help_of({}, HelpKind::Long), R"(Does things, at length.

Usage: tool [OPTIONS] <COMMAND>

)" + commands + R"(
Options:
      --format <FORMAT>
          Output format

          [possible values: table, json, ndjson]

  -P, --profile <PROFILE>
          Profile to use

  -h, --help
          Print help (see a summary with '-h')

  -V, --version
          Print version
)");
}

// A group shares its Commands block between both kinds; only the Options part differs, and it is
// exactly the global block.
TEST_F(Help, GroupShortAndLong) {
    root = program({comment_group()});
    const std::string head = R"(Manage comments

Usage: tool comment [OPTIONS] <COMMAND>

Commands:
  add   Add a comment
  list  List comments
  help  Print this message or the help of the given subcommand(s)
)";
    EXPECT_EQ(help_of({"comment"}, HelpKind::Short), head + "\nOptions:\n" + kShortGlobals);
    EXPECT_EQ(help_of({"comment"}, HelpKind::Long), head + "\nOptions:\n" + kLongGlobals);
}

// The leaf has no subcommands, so its usage line names its positionals instead of <COMMAND>. The
// trailing one shows as optional and repeatable, [BODY_POSITIONAL]....
TEST_F(Help, LeafShortAndLong) {
    root = program({comment_group()});
    EXPECT_EQ(help_of({"comment", "add"}, HelpKind::Short), R"(Add a comment

Usage: tool comment add [OPTIONS] <ISSUE> [BODY_POSITIONAL]...

Arguments:
  <ISSUE>
  [BODY_POSITIONAL]...  The body as words

Options:
  -b, --body <BODY>
)" + kShortGlobals);
    // In long form even an option without help text is followed by a blank line before the globals
    // begin.
    EXPECT_EQ(help_of({"comment", "add"}, HelpKind::Long), R"(Add a comment

Usage: tool comment add [OPTIONS] <ISSUE> [BODY_POSITIONAL]...

Arguments:
  <ISSUE>

  [BODY_POSITIONAL]...
          The body as words

Options:
  -b, --body <BODY>

)" + kLongGlobals);
}

// The underscore in include_archived becomes a hyphen in the flag. A default with no help text
// still shows "[default: 50]" in the description column.
TEST_F(Help, DefaultsAndCommandsWithoutAbout) {
    root = program({Command("list")
                        .about("List things")
                        .arg(Arg::option("query").short_name('q'))
                        .arg(Arg::flag("include_archived"))
                        .arg(Arg::option("limit").default_value("50")),
                    Command("completions")
                        .subcommand_required()
                        .subcommand(Command("bash"))
                        .subcommand(Command("zsh"))});
    // Display numbers explain where --format lands: query 0, include_archived 1, limit 2. The
    // global --format also carries 2 and sorts before --limit by name.
    EXPECT_EQ(help_of({"list"}, HelpKind::Short), R"(List things

Usage: tool list [OPTIONS]

Options:
  -q, --query <QUERY>
      --include-archived
      --format <FORMAT>    Output format [possible values: table, json, ndjson]
      --limit <LIMIT>      [default: 50]
  -P, --profile <PROFILE>  Profile to use
  -h, --help               Print help
)");
    // Subcommands without an about are listed by name only, while the built-in help entry keeps
    // its description.
    EXPECT_NE(help_of({"completions"}, HelpKind::Short).find("Commands:\n  bash\n  zsh\n  help  Print"),
              std::string::npos);
}

// Options sort by display number, then by the short letter (lower case
// first) or else the long name. The globals keep the numbers they have at
// the root, after its two sub-commands: --format (2) meets the leaf's
// --limit (2) and goes first by name.
TEST_F(Help, OptionOrderInterleavesGlobalsByDisplayNumber) {
    // Numbers follow the order of addition: team 0, state 1, limit 2, order_by 3. --format (2)
    // lands before --limit, and --profile (3) comes after --order-by because "order-by" sorts
    // before "profile".
    root = program({Command("list")
                        .arg(Arg::option("team"))
                        .arg(Arg::option("state"))
                        .arg(Arg::option("limit"))
                        .arg(Arg::option("order_by")),
                    Command("get")});
    const std::string help = help_of({"list"}, HelpKind::Short);
    std::size_t last = 0;
    // Each name must be found strictly after the previous one. last starts at 0, and no flag can
    // sit at offset 0 because the text opens with "Usage".
    for (const std::string name :
         {"--team", "--state", "--format", "--limit", "--order-by", "--profile", "--help"}) {
        const std::size_t at = help.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, last) << name;
        last = at;
    }
}

// The root is built without program(), so only -h, --help is added. The screen therefore has no
// about line and no global options.
TEST_F(Help, SameNumberSortsLowerCaseShortBeforeUpperCaseAndLongNames) {
    root = Command("t")
               .arg(Arg::flag("zulu").short_name('Z').display_order(1))
               .arg(Arg::flag("alpha").display_order(1))
               .arg(Arg::flag("zed").short_name('z').display_order(1))
               .arg(Arg::flag("first").display_order(0));
    // --first wins on number 0. Among the 1s, "alpha" sorts before "z", and lower case 'z' goes
    // before 'Z'.
    EXPECT_EQ(help_of({}, HelpKind::Short), R"(Usage: t [OPTIONS]

Options:
      --first
      --alpha
  -z, --zed
  -Z, --zulu
  -h, --help   Print help
)");
}

// The final argument switches styling. The empty braces leave the other setting at its default.
TEST_F(Help, StylingOnlyForATerminal) {
    root = program({comment_group()});
    const std::vector<std::string> path{"comment"};
    const std::string plain = render_help(root, path, HelpKind::Short, {}, false);
    const std::string styled = render_help(root, path, HelpKind::Short, {}, true);
    EXPECT_EQ(plain.find('\x1b'), std::string::npos);
    EXPECT_NE(styled.find("\x1b["), std::string::npos);
    // Styling never shifts the columns: stripping it gives the plain text.
    std::string stripped;
    // On ESC the inner loop stops on the 'm', and the for loop's ++i then steps past it. Each
    // escape sequence is dropped whole, which assumes every sequence ends in 'm'.
    for (std::size_t i = 0; i < styled.size(); ++i) {
        if (styled[i] == '\x1b') {
            while (styled[i] != 'm') ++i;
            continue;
        }
        stripped += styled[i];
    }
    EXPECT_EQ(stripped, plain);
}

using Usage = Help;

// Required options appear in usage as "--team <TEAM>". A required repeatable positional shows as
// <IDS>..., and an optional repeatable one as [LINE]....
TEST_F(Usage, LinesNameWhatTheCommandNeeds) {
    root = program({Command("create")
                        .arg(Arg::option("team").required())
                        .arg(Arg::option("title").short_name('t').required())
                        .arg(Arg::option("description")),
                    Command("get").arg(Arg::positional("ids").required().multiple()),
                    Command("explain").arg(Arg::positional("line").multiple())});
    struct Case {
        std::vector<std::string> path;
        std::string usage;
    };
    for (const Case& c : std::vector<Case>{
             {{}, "vl [OPTIONS] <COMMAND>"},
             {{"create"}, "vl create [OPTIONS] --team <TEAM> --title <TITLE>"},
             {{"get"}, "vl get [OPTIONS] <IDS>..."},
             {{"explain"}, "vl explain [OPTIONS] [LINE]..."},
             {{"help"}, "vl help [COMMAND]..."},
         }) {
        // display_name replaces the program's name in the rendered usage. The built-in help
        // subcommand shows no [OPTIONS].
        EXPECT_EQ(render_usage(root, c.path, {.display_name = "vl"}), c.usage);
    }
}

}  // namespace
}  // namespace cmdline
