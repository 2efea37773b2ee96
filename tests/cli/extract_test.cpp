/*
 * Tests the command-line parser and the extraction step that turns its matches into the typed
 * Commands variant. The parse helper puts a fixed program path in front of each word list and
 * calls parse_cli; command_of, expect_command and refusal_of then unpack its std::expected result,
 * so a test can compare the parsed command or read the usage error text. line_cases builds one
 * line per command, and collect_paths walks the command tree so the test can check that every path
 * is covered exactly once. Later tests probe defaults, short letters, numeric ranges, global
 * options and help output. The last two tests call the *_from_matches functions directly on
 * hand-built Matches that the parser itself would not produce.
 */
#include "cli/extract.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cli/command_tree.h"
#include "cli/commands.h"

namespace vl::cli {
namespace {

using cmdline::ExitStatus;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using Words = std::vector<std::string>;

// Puts an absolute program path in as argv[0], so usage text shows only its last component. The
// words are taken by value, so the insert leaves the caller's list alone.
std::expected<Cli, cmdline::ExitRequest> parse(Words words) {
    words.insert(words.begin(), "/usr/local/bin/vorrel-linear");
    return parse_cli(std::move(words));
}

// The command a line parses to, or the usage error that refuses it.
Commands command_of(const Words& words) {
    // A failed parse records a non-fatal failure that carries the error text. The test then goes
    // on with a default-constructed Commands, so the caller's comparison fails as well instead of
    // reading a missing value.
    auto cli = parse(words);
    EXPECT_TRUE(cli.has_value()) << (cli ? "" : cli.error().text);
    return cli ? cli->command : Commands{};
}

// The trace prints the word list with any failure inside, because many calls share one test body.
void expect_command(const Words& words, const Commands& expected) {
    SCOPED_TRACE(::testing::PrintToString(words));
    EXPECT_TRUE((command_of(words) == expected));
}

// Expects a usage error on stderr and returns its text for substring checks. If the parse succeeds
// instead, it records a failure and returns an empty string, so any matcher on the result fails
// too.
std::string refusal_of(const Words& words) {
    auto cli = parse(words);
    EXPECT_FALSE(cli.has_value());
    // The early return keeps error() from being called on a result that holds a value.
    if (cli) return {};
    EXPECT_EQ(cli.error().status, ExitStatus::Usage);
    EXPECT_EQ(cli.error().stream, cmdline::Stream::Stderr);
    return cli.error().text;
}

// Every command path of the definition, the root being "".
void collect_paths(const cmdline::Command& command, const std::string& path, std::set<std::string>& out) {
    // Every node is inserted, groups as well as leaves. Child paths are joined with one space, and
    // children of the root have no leading space: the root gives "", then "issue", then "issue
    // list".
    out.insert(path);
    for (const cmdline::Command& sub : command.get_subcommands()) {
        collect_paths(sub, path.empty() ? sub.get_name() : path + " " + sub.get_name(), out);
    }
}

// One line for every command of the tree. A leaf line gives its full value;
// the root and every group command given alone show their help as an error.
struct LineCase {
    // Written in the same space-joined form that collect_paths produces, so the two sets can be
    // compared directly.
    std::string path;
    // The words after the program name; parse adds that name itself.
    Words words;
    std::optional<Commands> expected;  // none: the bare call's help
    // The expected start of the help text. It is read only when expected is empty, and leaf cases
    // leave it at its default.
    std::string help_head = {};
};

// Built statement by statement: one braced table of these makes the compiler
// try every alternative of every nested variant against every nested list.
std::vector<LineCase> line_cases() {
    std::vector<LineCase> cases;
    // A leaf case leaves help_head empty, because it is never read when a command is expected.
    auto leaf = [&](std::string path, Words words, Commands expected) {
        cases.push_back({std::move(path), std::move(words), std::move(expected)});
    };
    auto bare = [&](std::string path, std::string help_head) {
        // The root call gets no words at all, and any other bare call passes its path as a single
        // word. This holds only because every group path here is one word long.
        Words words = path.empty() ? Words{} : Words{path};
        cases.push_back({std::move(path), std::move(words), std::nullopt, std::move(help_head)});
    };
    bare("", "Forgiving-syntax CLI for Linear\n");
    bare("issue", "Manage Linear issues\n");
    // Short and long spellings are mixed, and -l and --label both append to one list in the order
    // given. The positional initializer has to follow the struct's field order, not the order of
    // the options on the line.
    leaf("issue list",
         {"issue",
          "list",
          "-t",
          "ENG",
          "-a",
          "me",
          "-s",
          "Todo",
          "--exclude-state",
          "Done",
          "-l",
          "docs",
          "--label",
          "ui",
          "-p",
          "Roadmap",
          "-c",
          "C7",
          "--search",
          "crash",
          "--order-by",
          "createdAt",
          "--include-archived",
          "--show-completed",
          "--created-after",
          "ca",
          "--created-before",
          "cb",
          "--updated-after",
          "ua",
          "--updated-before",
          "ub",
          "--completed-after",
          "xa",
          "--completed-before",
          "xb",
          "--due-date",
          "dd",
          "--due-date-after",
          "da",
          "--due-date-before",
          "db",
          "--limit",
          "7"},
         IssueCommands{IssueList{"ENG",   "me",        "Todo", "Done", {"docs", "ui"}, "Roadmap", "C7",
                                 "crash", "createdAt", true,   true,   "ca",           "cb",      "ua",
                                 "ub",    "xa",        "xb",   "dd",   "da",           "db",      7}});
    // A comma-joined id stays one value; get does no splitting on commas.
    leaf("issue get", {"issue", "get", "BRELTAN-737", "BRELTAN-738,BRELTAN-739"},
         IssueCommands{IssueGet{{"BRELTAN-737", "BRELTAN-738,BRELTAN-739"}}});
    // The priority text "2" becomes the number 2, while the comma-joined labels stay a single
    // text.
    leaf("issue create",
         {"issue", "create", "--team",     "ENG",        "-t",       "Title", "-d",      "Desc",      "-p",
          "2",     "-a",     "me",         "-s",         "Todo",     "-l",    "docs,ui", "--project", "P",
          "-c",    "C",      "--due-date", "2026-01-02", "--parent", "ENG-1", "--links", "u1,u2"},
         IssueCommands{IssueCreate{"ENG", "Title", "Desc", 2, "me", "Todo", "docs,ui", "P", "C", "2026-01-02",
                                   "ENG-1", "u1,u2"}});
    // --if-current given twice collects both values in order. -p is read as an integer priority
    // and -e as the floating-point estimate 2.5.
    leaf("issue update", {"issue",   "update",
                          "ENG-9",   "-t",
                          "T",       "-d",
                          "D",       "--state",
                          "Done",    "-a",
                          "me",      "-p",
                          "3",       "-l",
                          "a,b",     "--add-labels",
                          "c",       "--remove-labels",
                          "d",       "--project",
                          "P",       "-c",
                          "C",       "--due-date",
                          "dd",      "-e",
                          "2.5",     "--duplicate-of",
                          "ENG-1",   "--parent",
                          "ENG-2",   "--links",
                          "u",       "--delegate",
                          "bot",     "--if-current",
                          "Backlog", "--if-current",
                          "Triage"},
         IssueCommands{IssueUpdate{"ENG-9",
                                   "T",
                                   "D",
                                   "Done",
                                   "me",
                                   3,
                                   "a,b",
                                   "c",
                                   "d",
                                   "P",
                                   "C",
                                   "dd",
                                   2.5,
                                   "ENG-1",
                                   "ENG-2",
                                   "u",
                                   "bot",
                                   {"Backlog", "Triage"}}});
    // The delete case with -a alone gives {"X", true, false}, so the second field belongs to -a
    // and the third to --permanent.
    leaf("issue delete", {"issue", "delete", "ENG-9", "-a", "--permanent"},
         IssueCommands{IssueDelete{"ENG-9", true, true}});
    leaf("issue batch", {"issue", "batch"}, IssueCommands{IssueBatch{}});
    // Without --limit the same leaf defaults to 50, as the defaults test shows.
    leaf("issue mine", {"issue", "mine", "--limit", "5"}, IssueCommands{IssueMine{5}});
    bare("comment", "Manage comments on issues\n");
    // -b placed before any trailing word takes exactly one value, "Fixed", and the word after it
    // goes into the trailing list.
    leaf("comment add", {"comment", "add", "ENG-9", "-b", "Fixed", "later"},
         CommentCommands{CommentAdd{"ENG-9", "Fixed", {"later"}}});
    leaf("comment list", {"comment", "list", "ENG-9"}, CommentCommands{CommentList{"ENG-9"}});
    bare("project", "Manage projects\n");
    leaf(
        "project list",
        {"project", "list", "-t", "ENG", "-s", "started", "-q", "road", "--include-archived", "--limit", "3"},
        ProjectCommands{ProjectList{"ENG", "started", "road", true, 3}});
    leaf("project get", {"project", "get", "Roadmap"}, ProjectCommands{ProjectGet{"Roadmap"}});
    leaf("project create",
         {"project", "create", "-n", "Roadmap", "-t", "ENG", "-s", "Planned", "-d", "Notes"},
         ProjectCommands{ProjectCreate{"Roadmap", "ENG", "Planned", "Notes"}});
    leaf("project update", {"project", "update", "P1", "-n", "New", "-s", "Done", "-d", "D"},
         ProjectCommands{ProjectUpdate{"P1", "New", "Done", "D"}});
    bare("team", "View teams\n");
    // 4294967295 is the top of the limit range; one more is refused in the range test.
    leaf("team list",
         {"team", "list", "-q", "eng", "--include-archived", "--order-by", "name", "--limit", "4294967295"},
         TeamCommands{TeamList{"eng", true, "name", 4294967295u}});
    leaf("team get", {"team", "get", "ENG"}, TeamCommands{TeamGet{"ENG"}});
    bare("user", "View users\n");
    leaf("user list", {"user", "list", "--active", "--include-archived", "-q", "ann", "--limit", "10"},
         UserCommands{UserList{"ann", true, true, 10}});
    leaf("user get", {"user", "get", "ann@example.com"}, UserCommands{UserGet{"ann@example.com"}});
    bare("label", "Issue labels\n");
    leaf("label list", {"label", "list", "-t", "ENG", "--limit", "2"}, LabelCommands{LabelList{"ENG", 2}});
    leaf("label create", {"label", "create", "-n", "Urgent", "-c", "red", "-d", "Hot", "-t", "ENG"},
         LabelCommands{LabelCreate{"Urgent", "red", "Hot", "ENG"}});
    bare("cycle", "List cycles for a team\n");
    // --type is left out here, so the case expects the defaults "all" and 50.
    leaf("cycle list", {"cycle", "list", "-t", "ENG"}, CycleCommands{CycleList{"ENG", "all", 50}});
    bare("document", "Documents (Linear docs)\n");
    // -c takes no value on this leaf, so "spec-doc" after it is the positional id.
    leaf("document get", {"document", "get", "-c", "spec-doc"},
         DocumentCommands{DocumentGet{"spec-doc", true}});
    leaf("document list", {"document", "list", "-q", "plan", "--limit", "1"},
         DocumentCommands{DocumentList{"plan", 1}});
    bare("attachment", "Attachments\n");
    leaf("attachment add",
         {"attachment", "add", "-i", "ENG-9", "-u", "https://x", "-t", "T", "-s", "S", "-d", "D"},
         AttachmentCommands{AttachmentAdd{"ENG-9", "https://x", "T", "S", "D"}});
    leaf("attachment list", {"attachment", "list", "ENG-9"}, AttachmentCommands{AttachmentList{"ENG-9"}});
    leaf("attachment delete", {"attachment", "delete", "A1"}, AttachmentCommands{AttachmentDelete{"A1"}});
    // The icon URL and the metadata are not checked at parse time: "not a url" and "{x" are kept
    // as plain text.
    leaf("attachment upload",
         {"attachment", "upload", "-i", "ENG-9", "-f", "report.pdf", "-t", "T", "-s", "S", "-d", "D",
          "--icon-url", "not a url", "--metadata", "{x", "--open"},
         AttachmentCommands{AttachmentUpload{"ENG-9", "report.pdf", "T", "S", "D", "not a url", "{x", true}});
    bare("status", "Workflow state details\n");
    // --team can come before the positional, and the second field stays unset because nothing
    // fills it.
    leaf("status get", {"status", "get", "--team", "ENG", "Done"},
         StatusCommands{StatusGet{"Done", std::nullopt, "ENG"}});
    leaf("status list", {"status", "list", "-t", "ENG", "--limit", "5"},
         StatusCommands{StatusList{"ENG", 5}});
    // On init, lower-case -p is the profile and -a is the API key.
    leaf("init", {"init", "-p", "work", "-a", "lin_api_x"}, Init{"work", "lin_api_x"});
    bare("profile", "Manage lc-compatible profiles\n");
    leaf("profile list", {"profile", "list"}, ProfileCommands{ProfileList{}});
    leaf("profile delete", {"profile", "delete", "work"}, ProfileCommands{ProfileDelete{"work"}});
    leaf("profile set-default", {"profile", "set-default", "work"},
         ProfileCommands{ProfileSetDefault{"work"}});
    // Several groups have the same first help line, so help_head cannot tell them apart; the path
    // and the trace do that.
    bare("doctor", "`vorrel-linear` extensions\n");
    leaf("doctor run", {"doctor", "run"}, DoctorCommands{DoctorRun{}});
    leaf("doctor eval", {"doctor", "eval"}, DoctorCommands{DoctorEval{}});
    bare("replay", "`vorrel-linear` extensions\n");
    leaf("replay run", {"replay", "run", "42"}, ReplayCommands{ReplayRun{"42"}});
    bare("alias", "`vorrel-linear` extensions\n");
    leaf("alias list", {"alias", "list"}, AliasCommands{AliasList{}});
    leaf("alias add", {"alias", "add", "g", "issue", "get"}, AliasCommands{AliasAdd{"g", {"issue", "get"}}});
    leaf("alias remove", {"alias", "remove", "g"}, AliasCommands{AliasRemove{"g"}});
    bare("completions", "`vorrel-linear` extensions\n");
    // Completions leaves map straight to a Shell enumerator instead of a nested command variant.
    leaf("completions bash", {"completions", "bash"}, Shell::Bash);
    leaf("completions zsh", {"completions", "zsh"}, Shell::Zsh);
    leaf("completions fish", {"completions", "fish"}, Shell::Fish);
    bare("explain", "`vorrel-linear` extensions\n");
    // Every word after cmd is collected into one list.
    leaf("explain cmd", {"explain", "cmd", "why", "did", "this", "fail"},
         ExplainCommands{ExplainCmd{{"why", "did", "this", "fail"}}});
    bare("context", "`vorrel-linear` extensions\n");
    // Any kind text is accepted at parse time.
    leaf("context dump", {"context", "dump", "nonsense-kind"}, ContextCommands{ContextDump{"nonsense-kind"}});
    bare("learn", "`vorrel-linear` extensions\n");
    leaf("learn list", {"learn", "list"}, LearnCommands{LearnList{}});
    leaf("learn capture", {"learn", "capture"}, LearnCommands{LearnCapture{}});
    leaf("learn query", {"learn", "query", "timeout"}, LearnCommands{LearnQuery{"timeout"}});
    leaf("version", {"version"}, Version{});
    return cases;
}

TEST(ParseCli, OneLineForEveryCommandOfTheTree) {
    std::set<std::string> tree;
    collect_paths(cli_command(), "", tree);
    std::set<std::string> covered;
    const std::vector<LineCase> cases = line_cases();
    for (const LineCase& c : cases) covered.insert(c.path);
    // 66 counts the root, every group and every leaf. Adding a command means updating this number,
    // the table below and the count at the end.
    EXPECT_EQ(tree.size(), 66u);
    // Comparing the sets catches both tree paths with no line and lines for paths that do not
    // exist.
    EXPECT_EQ(covered, tree);
    // The set hides duplicates, so the raw count is what catches two lines for the same path.
    EXPECT_EQ(cases.size(), 66u);

    for (const LineCase& c : cases) {
        SCOPED_TRACE("command: '" + c.path + "'");
        auto cli = parse(c.words);
        if (c.expected) {
            // An ASSERT leaves the whole test, so the first failing line hides the lines after it.
            // The error text is streamed only when the check fails, which is when it exists.
            ASSERT_TRUE(cli.has_value()) << cli.error().text;
            EXPECT_TRUE((cli->command == *c.expected));
            // Reports the held alternative as a number when the commands differ.
            EXPECT_EQ(cli->command.index(), c.expected->index());
            // No line passes --format, so the format must stay unset.
            EXPECT_EQ(cli->format, std::nullopt);
        } else {
            // A bare group comes back as its help text with a usage status, not as a command.
            ASSERT_FALSE(cli.has_value());
            EXPECT_EQ(cli.error().stream, cmdline::Stream::Stderr);
            EXPECT_EQ(cli.error().status, ExitStatus::Usage);
            EXPECT_THAT(cli.error().text, StartsWith(c.help_head));
            // Checks the usage line as well as the head, so a help head that appears by chance
            // elsewhere cannot pass.
            EXPECT_THAT(cli.error().text, HasSubstr("Usage: vorrel-linear"));
        }
    }
}

// Designated initializers leave every field not named at its default, so each line shows which
// defaults the parser fills in, such as a mine limit of 50.
TEST(ParseCli, LeavesLeftBareTakeTheirDefaults) {
    expect_command({"issue", "list"}, Commands{IssueCommands{IssueList{}}});
    expect_command({"issue", "mine"}, Commands{IssueCommands{IssueMine{50}}});
    expect_command({"issue", "update", "X"}, Commands{IssueCommands{IssueUpdate{.id = "X"}}});
    expect_command({"issue", "delete", "X"}, Commands{IssueCommands{IssueDelete{"X", false, false}}});
    expect_command({"comment", "add", "BRELTAN-737"},
                   Commands{CommentCommands{CommentAdd{"BRELTAN-737", std::nullopt, {}}}});
    expect_command({"project", "list"}, Commands{ProjectCommands{ProjectList{}}});
    expect_command({"project", "create", "--name", "Roadmap"},
                   Commands{ProjectCommands{ProjectCreate{.name = "Roadmap"}}});
    expect_command({"team", "list"}, Commands{TeamCommands{TeamList{}}});
    expect_command({"user", "list"}, Commands{UserCommands{UserList{}}});
    expect_command({"status", "get"}, Commands{StatusCommands{StatusGet{}}});
    expect_command({"status", "list"}, Commands{StatusCommands{StatusList{}}});
    expect_command({"explain", "cmd"}, Commands{ExplainCommands{ExplainCmd{}}});
    expect_command({"init"}, Commands{Init{}});
    expect_command({"attachment", "upload", "-i", "I", "-f", "F"},
                   Commands{AttachmentCommands{AttachmentUpload{.issue = "I", .file = "F"}}});
    expect_command({"cycle", "list", "--team", "X", "--type", "current"},
                   Commands{CycleCommands{CycleList{"X", "current", 50}}});
}

// The same letter means different options on different leaves: -t is team on list but title on
// create, and -a is a flag on delete but an assignee on update.
TEST(ParseCli, ShortLettersBelongToTheirLeaf) {
    struct Case {
        Words words;
        Commands expected;
    };
    const std::vector<Case> cases = {
        {{"issue", "list", "-t", "ENG"}, IssueCommands{IssueList{.team = "ENG"}}},
        {{"issue", "create", "--team", "ENG", "-t", "T"},
         IssueCommands{IssueCreate{.team = "ENG", .title = "T"}}},
        {{"issue", "list", "-p", "Roadmap"}, IssueCommands{IssueList{.project = "Roadmap"}}},
        {{"issue", "update", "X", "-p", "4"}, IssueCommands{IssueUpdate{.id = "X", .priority = 4}}},
        {{"issue", "delete", "X", "-a"}, IssueCommands{IssueDelete{"X", true, false}}},
        {{"issue", "update", "X", "-a", "me"}, IssueCommands{IssueUpdate{.id = "X", .assignee = "me"}}},
        {{"issue", "create", "--team", "E", "--title", "T", "-s", "Todo"},
         IssueCommands{IssueCreate{.team = "E", .title = "T", .state = "Todo"}}},
        {{"label", "create", "-n", "Urgent", "-c", "red"}, LabelCommands{LabelCreate{"Urgent", "red"}}},
        {{"document", "get", "D", "-c"}, DocumentCommands{DocumentGet{"D", true}}},
        {{"attachment", "add", "-i", "I", "-u", "U", "-s", "Sub"},
         AttachmentCommands{AttachmentAdd{.issue = "I", .url = "U", .subtitle = "Sub"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        expect_command(c.words, c.expected);
    }
    // A letter that another leaf has means nothing here.
    EXPECT_THAT(refusal_of({"issue", "update", "X", "-s", "Done"}),
                HasSubstr("unexpected argument '-s' found"));
    // -e is an update option; create does not know it.
    EXPECT_THAT(refusal_of({"issue", "create", "--team", "E", "-t", "T", "--project", "P", "-e", "1"}),
                HasSubstr("unexpected argument '-e' found"));
}

// On list, -l and --label append in order. On create, --labels is one text that may be given once,
// and create has no --label at all.
TEST(ParseCli, RepeatableLabelVersusOneTextLabels) {
    expect_command({"issue", "list", "-l", "docs", "-l", "ui", "--label", "api"},
                   Commands{IssueCommands{IssueList{.label = {"docs", "ui", "api"}}}});
    expect_command({"issue", "list", "--label", "docs,ui"},
                   Commands{IssueCommands{IssueList{.label = {"docs,ui"}}}});
    expect_command({"issue", "create", "--team", "E", "-t", "T", "--labels", "a,b"},
                   Commands{IssueCommands{IssueCreate{.team = "E", .title = "T", .labels = "a,b"}}});
    EXPECT_THAT(refusal_of({"issue", "create", "--team", "E", "-t", "T", "--labels", "a", "--labels", "b"}),
                HasSubstr("the argument '--labels <LABELS>' cannot be used multiple times"));
    EXPECT_THAT(refusal_of({"issue", "create", "--team", "E", "-t", "T", "--label", "a"}),
                HasSubstr("unexpected argument '--label' found"));
}

// Priority allows 0 to 255. The '=' form hands -1 over as the value, so the range check refuses it
// instead of it being read as a flag.
TEST(ParseCli, NumbersStayWithinTheirRanges) {
    expect_command({"issue", "create", "--team", "E", "-t", "T", "-p", "255"},
                   Commands{IssueCommands{IssueCreate{.team = "E", .title = "T", .priority = 255}}});
    EXPECT_THAT(refusal_of({"issue", "create", "--team", "E", "-t", "T", "-p", "256"}),
                HasSubstr("error: invalid value '256' for '--priority <PRIORITY>': 256 is not in 0..=255"));
    EXPECT_THAT(refusal_of({"issue", "create", "--team", "E", "-t", "T", "--priority=-1"}),
                HasSubstr("-1 is not in 0..=255"));

    // A limit of 0 is accepted, and a leading '+' is allowed: "+7" gives 7.
    expect_command({"issue", "list", "--limit", "0"}, Commands{IssueCommands{IssueList{.limit = 0}}});
    expect_command({"issue", "list", "--limit", "+7"}, Commands{IssueCommands{IssueList{.limit = 7}}});
    EXPECT_THAT(refusal_of({"issue", "list", "--limit", "4294967296"}),
                HasSubstr("error: invalid value '4294967296' for '--limit <LIMIT>': 4294967296 is not in "
                          "0..=4294967295"));
    // Each line must be refused: negative, fractional, non-numeric, empty after '=', and over the
    // top of the range on a second leaf.
    for (const Words& words :
         {Words{"issue", "list", "--limit=-1"}, Words{"issue", "list", "--limit", "-1"},
          Words{"issue", "list", "--limit", "1.5"}, Words{"project", "list", "--limit", "ten"},
          Words{"issue", "mine", "--limit="}, Words{"team", "list", "--limit", "4294967296"}}) {
        SCOPED_TRACE(::testing::PrintToString(words));
        refusal_of(words);
    }

    // The estimate accepts a negative value through '=' and exponent notation, so "1e1" gives
    // 10.0.
    expect_command({"issue", "update", "X", "--estimate=-1"},
                   Commands{IssueCommands{IssueUpdate{.id = "X", .estimate = -1.0}}});
    expect_command({"issue", "update", "X", "--estimate", "1e1"},
                   Commands{IssueCommands{IssueUpdate{.id = "X", .estimate = 10.0}}});
    EXPECT_THAT(refusal_of({"issue", "update", "X", "--estimate", "abc"}),
                HasSubstr("invalid float literal"));
}

// All missing required options are listed together in one message, in the order shown. Once --name
// is given, only --color is left in the list.
TEST(ParseCli, MissingRequiredOptionsAreNamedTogether) {
    std::string both = refusal_of({"label", "create"});
    EXPECT_THAT(both, HasSubstr("error: the following required arguments were not provided:\n"
                                "  --name <NAME>\n"
                                "  --color <COLOR>\n"));
    std::string color = refusal_of({"label", "create", "--name", "Urgent"});
    EXPECT_THAT(color, HasSubstr("  --color <COLOR>\n"));
    EXPECT_THAT(color, Not(HasSubstr("--name <NAME>\n")));
    EXPECT_THAT(refusal_of({"issue", "create", "--title", "T"}), HasSubstr("  --team <TEAM>\n"));
    EXPECT_THAT(refusal_of({"team", "get"}), HasSubstr("  <ID>\n"));
    EXPECT_THAT(refusal_of({"alias", "add", "g"}), HasSubstr("  <CANONICAL>...\n"));
    EXPECT_THAT(refusal_of({"comment", "add", "-b", "Fixed"}), HasSubstr("  <ISSUE>\n"));
}

// -P is not accepted after init. Given before init, it sets both the global profile and init's own
// profile.
TEST(ParseCli, InitKeepsItsOwnLowerCaseProfile) {
    EXPECT_THAT(refusal_of({"init", "-P", "work"}), HasSubstr("unexpected argument '-P' found"));

    auto before = parse({"-P", "work", "init"});
    ASSERT_TRUE(before.has_value()) << before.error().text;
    EXPECT_TRUE((before->command == Commands{Init{"work", std::nullopt}}));
    EXPECT_EQ(before->profile, "work");

    // init's own --profile also becomes the global profile.
    auto own = parse({"init", "--profile", "b"});
    ASSERT_TRUE(own.has_value()) << own.error().text;
    EXPECT_TRUE((own->command == Commands{Init{"b", std::nullopt}}));
    EXPECT_EQ(own->profile, "b");

    // When both are given, init's value "b" wins for both fields, and the API key is read from
    // --api-key.
    auto both = parse({"--profile", "a", "init", "-p", "b", "--api-key", "k"});
    ASSERT_TRUE(both.has_value()) << both.error().text;
    EXPECT_TRUE((both->command == Commands{Init{"b", "k"}}));
    EXPECT_EQ(both->profile, "b");

    // --format is still accepted after init, even though init has its own options.
    auto format = parse({"init", "--format", "json"});
    ASSERT_TRUE(format.has_value()) << format.error().text;
    EXPECT_EQ(format->format, OutputFormat::Json);
}

// Global options work after the leaf and set the top-level fields, while the command keeps its
// defaults.
TEST(ParseCli, GlobalOptionsAtAnyLevelDeepestWins) {
    auto after = parse({"issue", "list", "--format", "json", "-P", "work"});
    ASSERT_TRUE(after.has_value()) << after.error().text;
    EXPECT_EQ(after->format, OutputFormat::Json);
    EXPECT_EQ(after->profile, "work");
    EXPECT_TRUE((after->command == Commands{IssueCommands{IssueList{}}}));

    // Given at the root and again at the leaf, the deeper value wins. Given twice at one level, it
    // is refused.
    auto deepest = parse({"--format", "json", "issue", "list", "--format", "table"});
    ASSERT_TRUE(deepest.has_value()) << deepest.error().text;
    EXPECT_EQ(deepest->format, OutputFormat::Table);

    auto json_ld = parse({"project", "list", "--format=json-ld"});
    ASSERT_TRUE(json_ld.has_value()) << json_ld.error().text;
    EXPECT_EQ(json_ld->format, OutputFormat::JsonLd);

    EXPECT_THAT(refusal_of({"issue", "list", "--format", "json", "--format", "table"}),
                HasSubstr("cannot be used multiple times"));
    // Format values match case-sensitively, so "JSON" is refused.
    EXPECT_THAT(refusal_of({"issue", "list", "--format", "JSON"}), HasSubstr("invalid value 'JSON'"));
}

// Subcommand names match exactly, including case and '-' against '_', and a close miss gets a tip
// naming the real name.
TEST(ParseCli, SubCommandNamesMatchExactlyWithATip) {
    std::string text = refusal_of({"profile", "set_default", "x"});
    EXPECT_THAT(text, HasSubstr("error: unrecognized subcommand 'set_default'"));
    EXPECT_THAT(text, HasSubstr("tip: a similar subcommand exists: 'set-default'"));
    EXPECT_THAT(refusal_of({"completions", "powershell"}), HasSubstr("unrecognized subcommand 'powershell'"));
    EXPECT_THAT(refusal_of({"issue", "List"}), HasSubstr("unrecognized subcommand 'List'"));
}

// A quoted path stays one element. After "--", words starting with dashes are taken as values;
// without it, "-x" is refused as an option.
TEST(ParseCli, AliasAddKeepsAQuotedPathAsOneValue) {
    expect_command({"alias", "add", "g", "issue get"}, Commands{AliasCommands{AliasAdd{"g", {"issue get"}}}});
    expect_command({"alias", "add", "g", "--", "-x", "--y"},
                   Commands{AliasCommands{AliasAdd{"g", {"-x", "--y"}}}});
    EXPECT_THAT(refusal_of({"alias", "add", "g", "-x"}), HasSubstr("unexpected argument '-x' found"));
}

TEST(ParseCli, CommentBodyTakesTheRestOfTheLine) {
    // If either level of the variant holds a different alternative, get_if gives null and a
    // default CommentAdd comes back, so the comparison fails.
    auto body = [](Words words) {
        words.insert(words.begin(), {"comment", "add", "BRELTAN-737"});
        Commands command = command_of(words);
        const auto* add = std::get_if<CommentAdd>(std::get_if<CommentCommands>(&command));
        return add ? *add : CommentAdd{};
    };
    EXPECT_EQ((body({"Fixed", "in", "main"})),
              (CommentAdd{"BRELTAN-737", std::nullopt, {"Fixed", "in", "main"}}));
    // -b is recognized only before the first trailing word.
    EXPECT_EQ((body({"-b", "Fixed", "later"})), (CommentAdd{"BRELTAN-737", "Fixed", {"later"}}));
    // After the first trailing word everything is kept as it stands, including "-b", "-x", "--"
    // and "--help".
    EXPECT_EQ((body({"Fixed", "-b", "main"})),
              (CommentAdd{"BRELTAN-737", std::nullopt, {"Fixed", "-b", "main"}}));
    EXPECT_EQ((body({"-x"})), (CommentAdd{"BRELTAN-737", std::nullopt, {"-x"}}));
    EXPECT_EQ((body({"ok", "--", "--help"})),
              (CommentAdd{"BRELTAN-737", std::nullopt, {"ok", "--", "--help"}}));
}

// Each line is refused: extra positionals, options another leaf owns, a flag given twice, a flag
// given a value, and a missing required positional.
TEST(ParseCli, RefusesWhatNoCommandTakes) {
    for (const Words& words : {
             Words{"version", "now"},
             Words{"issue", "batch", "extra"},
             Words{"issue", "mine", "--team", "X"},
             Words{"issue", "list", "--include-archived", "--include-archived"},
             Words{"issue", "delete", "X", "-a", "-a"},
             Words{"issue", "update", "X", "--description", "-x"},
             Words{"team", "list", "-q", "a", "-q", "b"},
             Words{"project", "update", "P", "--team", "ENG"},
             Words{"project", "get", "A", "B"},
             Words{"attachment", "list", "--issue", "I"},
             Words{"attachment", "upload", "-i", "I", "-f", "F", "--open=true"},
             Words{"user", "list", "--active=yes"},
             Words{"profile", "delete", "a", "b"},
             Words{"completions", "bash", "extra"},
             Words{"context", "dump"},
             Words{"learn", "list", "extra"},
             Words{"issue", "list", "-V"},
         }) {
        SCOPED_TRACE(::testing::PrintToString(words));
        refusal_of(words);
    }
    // A dash-led description is accepted through '=', though the same value as a separate word is
    // refused above.
    expect_command({"issue", "update", "X", "--description=-x"},
                   Commands{IssueCommands{IssueUpdate{.id = "X", .description = "-x"}}});
    // An empty team after '=' is kept as an empty string, unlike an empty limit, which is refused.
    expect_command({"issue", "list", "--team="}, Commands{IssueCommands{IssueList{.team = ""}}});
}

// An option without a subcommand gives a missing-subcommand error, not the help that a bare group
// shows.
TEST(ParseCli, MissingSubCommandAfterAnOption) {
    EXPECT_THAT(
        refusal_of({"comment", "--format", "json"}),
        StartsWith("error: 'vorrel-linear comment' requires a subcommand but one was not provided\n"));
    EXPECT_THAT(refusal_of({"--format", "json"}),
                StartsWith("error: 'vorrel-linear' requires a subcommand but one was not provided\n"));
}

TEST(ParseCli, ShowsTheNameTheProgramWasRunAs) {
    // The shown name is the last component of argv[0].
    auto through_link = parse_cli({"/usr/local/bin/vl", "issue", "--format", "json"});
    ASSERT_FALSE(through_link.has_value());
    EXPECT_THAT(through_link.error().text, StartsWith("error: 'vl issue' requires a subcommand"));
    // argv[0] of "/" or "", or no argv at all, falls back to the default program name.
    for (const Words& words : {Words{"/", "issue", "-P", "x"}, Words{"", "issue", "-P", "x"}, Words{}}) {
        auto cli = parse_cli(words);
        ASSERT_FALSE(cli.has_value());
        EXPECT_THAT(cli.error().text, HasSubstr("vorrel-linear"));
    }
}

// Version and help also come back as the error side of the result, but with a success status and
// aimed at stdout.
TEST(ParseCli, HelpAndVersionGoToStandardOutput) {
    auto version = parse({"--version"});
    ASSERT_FALSE(version.has_value());
    EXPECT_EQ(version.error().text, "vorrel-linear 0.2.0\n");
    EXPECT_EQ(version.error().status, ExitStatus::Success);
    EXPECT_EQ(version.error().stream, cmdline::Stream::Stdout);

    // "help issue list" reaches the leaf's own help text.
    auto help = parse({"help", "issue", "list"});
    ASSERT_FALSE(help.has_value());
    EXPECT_EQ(help.error().status, ExitStatus::Success);
    EXPECT_THAT(help.error().text,
                StartsWith("List Linear issues\n\nUsage: vorrel-linear issue list [OPTIONS]"));

    auto long_help = parse({"--help"});
    ASSERT_FALSE(long_help.has_value());
    EXPECT_THAT(long_help.error().text,
                StartsWith("A command-line program that wraps `lc` (linearctl/0.1.10)"));
}

// ---- extraction of parse results the parser would never produce -----------

cmdline::Matches with_sub(std::string name, cmdline::Matches sub = {}) {
    // The result holds only a subcommand and no arguments, so extraction can be fed shapes the
    // parser never builds.
    cmdline::Matches m;
    m.set_subcommand(std::move(name), std::move(sub));
    return m;
}

TEST(Extraction, GuardsAgainstResultsThatDoNotFitTheModel) {
    using Kind = ExtractError::Kind;
    // Empty matches give a missing-subcommand error at the top level.
    EXPECT_EQ(commands_from_matches(cmdline::Matches{}).error(),
              (ExtractError{Kind::MissingSubcommand, "a subcommand is required but one was not provided"}));
    EXPECT_EQ(issue_commands_from_matches(with_sub("List")).error(),
              (ExtractError{Kind::UnrecognizedSubcommand, "the subcommand 'List' wasn't recognized"}));
    EXPECT_EQ(profile_commands_from_matches(with_sub("set_default")).error().message,
              "the subcommand 'set_default' wasn't recognized");
    EXPECT_EQ(shell_from_matches(with_sub("powershell")).error().message,
              "the subcommand 'powershell' wasn't recognized");
    EXPECT_EQ(doctor_commands_from_matches(cmdline::Matches{}).error().kind, Kind::MissingSubcommand);
    // Fields are read in order, so the first missing one is named.
    EXPECT_EQ(
        issue_commands_from_matches(with_sub("create")).error(),
        (ExtractError{Kind::MissingArgument, "the following required argument was not provided: team"}));
    // The parser supplies a default limit, but raw matches have none, so extraction reports limit
    // as missing.
    EXPECT_EQ(status_commands_from_matches(with_sub("list")).error().message,
              "the following required argument was not provided: limit");
    // An error deep in a group comes back unchanged through the top level.
    EXPECT_EQ(commands_from_matches(with_sub("alias", with_sub("add"))).error().message,
              "the following required argument was not provided: alias");
    EXPECT_EQ(commands_from_matches(with_sub("nosuch")).error().message,
              "the subcommand 'nosuch' wasn't recognized");
}

TEST(Extraction, EachGroupReadsItsOwnResult) {
    EXPECT_EQ(shell_from_matches(with_sub("zsh")).value(), Shell::Zsh);
    // Index 1 is the second alternative of the variant, so this relies on eval coming second in
    // its order.
    EXPECT_EQ(doctor_commands_from_matches(with_sub("eval")).value().index(), 1u);
    EXPECT_EQ(learn_commands_from_matches(with_sub("capture")).value().index(), 1u);
    EXPECT_TRUE((explain_commands_from_matches(with_sub("cmd")).value() == ExplainCommands{ExplainCmd{}}));
    EXPECT_TRUE((status_commands_from_matches(with_sub("get")).value() == StatusCommands{StatusGet{}}));

    cmdline::Matches dump;
    // A single argument entry with its id, raw text, parsed value and an occurrence count of one,
    // the way one given positional looks.
    dump.set({.id = "kind", .texts = {"issue"}, .values = {std::string("issue")}, .occurrences = 1});
    EXPECT_TRUE((context_commands_from_matches(with_sub("dump", dump)).value() ==
                 ContextCommands{ContextDump{"issue"}}));
    cmdline::Matches run;
    run.set({.id = "id", .texts = {"42"}, .values = {std::string("42")}, .occurrences = 1});
    EXPECT_TRUE(
        (replay_commands_from_matches(with_sub("run", run)).value() == ReplayCommands{ReplayRun{"42"}}));
    cmdline::Matches add;
    // Only the alias is set, and extraction gives an empty canonical list instead of an error,
    // although the parser requires at least one word.
    add.set({.id = "alias", .texts = {"g"}, .values = {std::string("g")}, .occurrences = 1});
    EXPECT_TRUE(
        (alias_commands_from_matches(with_sub("add", add)).value() == AliasCommands{AliasAdd{"g", {}}}));
}

}  // namespace
}  // namespace vl::cli
