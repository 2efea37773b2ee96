/*
 * Checks the command-line parser from words to either a Matches tree or an ExitRequest carrying
 * the text, stream and status to exit with. A fixture built on TreeTest holds a root command that
 * each test replaces through program and group, and wraps parse so a test can demand an exit. A
 * parameterized suite pins the exact text of each kind of usage error, every one on standard error
 * with the usage status. Further tests cover help and version on standard output, the help
 * sub-command, option spellings, defaults, typed and repeated values, trailing bodies, global
 * options across levels, the displayed program name and a seeded random mix of words.
 */
#include "cmdline/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdline/tree_fixture.h"

namespace cmdline {
namespace {

// Fixture whose root, inherited from TreeTest, is whatever tree the test assigned last; run and
// exit_of always parse against it.
class Parser : public testing::TreeTest {
  protected:
    // options defaults to an empty ParseOptions, so no display name override and no styling unless
    // a test passes them.
    std::expected<Matches, ExitRequest> run(std::vector<std::string> words, ParseOptions options = {}) const {
        return parse(root, words, options);
    }

    // Parses and expects an exit request; if the words parse instead, the failed expectation is
    // recorded and a Success request with the text '<parsed>' on standard output is returned, so
    // the caller's checks on text, stream and status fail readably instead of reading an error
    // that is not there.
    ExitRequest exit_of(std::vector<std::string> words, ParseOptions options = {}) const {
        auto result = run(std::move(words), std::move(options));
        EXPECT_FALSE(result.has_value());
        return result ? ExitRequest{"<parsed>", Stream::Stdout, ExitStatus::Success} : result.error();
    }
};

// Follows the chosen sub-commands down to the leaf.
const Matches& leaf(const Matches& m) {
    const Matches* at = &m;
    while (at->subcommand_matches() != nullptr) at = at->subcommand_matches();
    return *at;
}

// Joins the names of the chosen sub-commands with single spaces, root excluded: for 'issue list'
// the root level adds 'issue', the issue level adds 'list', and the leaf stops the loop since it
// chose nothing. With no sub-command chosen the result is empty.
std::string path_of(const Matches& m) {
    std::string out;
    for (const Matches* at = &m; at->subcommand_matches() != nullptr; at = at->subcommand_matches()) {
        out += (out.empty() ? "" : " ") + std::string(at->subcommand_name());
    }
    return out;
}

// ---- usage errors: every kind, with the exact text ------------------------

struct ErrorCase {
    // The words after the program name, as parse receives them.
    std::vector<std::string> words;
    // The whole text the exit request must carry; stream and status are checked separately.
    std::string text;
};

class UsageErrorTest : public Parser, public ::testing::WithParamInterface<ErrorCase> {
  protected:
    // A command of each shape the errors need.
    void SetUp() override {
        // issue list has a bounded integer with a default, get a required multiple positional,
        // create two required options, update a float option and delete a flag; comment add ends
        // in a trailing positional that allows hyphen values; project is a group without
        // sub-commands, and init has a local --profile/-p. The expected texts show that the tree
        // also carries a global --format with table, json and ndjson, a global -P and a help
        // sub-command.
        root = program(
            {group("issue")
                 .subcommand(Command("list")
                                 .arg(Arg::option("team").short_name('t'))
                                 .arg(Arg::option("query").short_name('q'))
                                 .arg(Arg::option("limit")
                                          .value_parser(ValueParser::integer(0, 4294967295))
                                          .default_value("50")))
                 .subcommand(Command("get").arg(Arg::positional("ids").required().multiple()))
                 .subcommand(Command("create")
                                 .arg(Arg::option("team").required())
                                 .arg(Arg::option("title").short_name('t').required())
                                 .arg(Arg::option("description").short_name('d'))
                                 .arg(Arg::option("priority")
                                          .short_name('p')
                                          .value_parser(ValueParser::integer(0, 255))))
                 .subcommand(
                     Command("update")
                         .arg(Arg::positional("id").required())
                         .arg(Arg::option("estimate").short_name('e').value_parser(ValueParser::float64())))
                 .subcommand(Command("delete")
                                 .arg(Arg::positional("id").required())
                                 .arg(Arg::flag("archive").short_name('a'))),
             group("comment").subcommand(
                 Command("add")
                     .arg(Arg::positional("issue").required())
                     .arg(Arg::option("body").short_name('b'))
                     .arg(Arg::positional("body_positional").trailing().allow_hyphen_values())),
             group("project"),
             group("profile").subcommand(Command("set-default").arg(Arg::positional("name").required())),
             Command("init").arg(Arg::option("profile").short_name('p')), Command("version")});
    }
};

// Every case must end in an exit request on standard error with the usage status; only the text
// differs from case to case.
TEST_P(UsageErrorTest, PrintsExactTextOnStandardErrorWithStatusTwo) {
    const ExitRequest exit = exit_of(GetParam().words);
    EXPECT_EQ(exit.text, GetParam().text);
    EXPECT_EQ(exit.stream, Stream::Stderr);
    EXPECT_EQ(exit.status, ExitStatus::Usage);
}

// Closing lines shared by every usage error; its leading newline leaves a blank line after the
// message or usage line before it.
const std::string kMore = "\nFor more information, try '--help'.\n";
// The possible-values line printed under missing and invalid values of the global --format.
const std::string kFormats = "  [possible values: table, json, ndjson]\n";

// Each case pairs the words with the whole expected text. Tips name a close option, value or
// sub-command when one exists, and suggest '--' only when the command still takes positional
// values, which is why list's '-1' has no tip but update's has. Value errors end without a usage
// line; the other errors show the usage of the command where the word was met. 4294967296 and 256
// each lie one past the upper end of their range.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, UsageErrorTest,
    ::testing::Values(
        // A mistyped long option names the most similar one of the command.
        ErrorCase{{"issue", "list", "--limt", "5"},
                  "error: unexpected argument '--limt' found\n\n"
                  "  tip: a similar argument exists: '--limit'\n\n"
                  "Usage: tool issue list [OPTIONS]\n" +
                      kMore},
        // None similar here, but the sub-command named later has one.
        ErrorCase{{"issue", "--limt", "5", "list"},
                  "error: unexpected argument '--limt' found\n\n"
                  "  tip: 'list --limit' exists\n\n"
                  "Usage: tool issue [OPTIONS] <COMMAND>\n" +
                      kMore},
        // A hyphen word where the command takes positional values.
        ErrorCase{{"comment", "add", "-x"},
                  "error: unexpected argument '-x' found\n\n"
                  "  tip: to pass '-x' as a value, use '-- -x'\n\n"
                  "Usage: tool comment add [OPTIONS] <ISSUE> [BODY_POSITIONAL]...\n" +
                      kMore},
        ErrorCase{{"issue", "update", "X", "--bogus"},
                  "error: unexpected argument '--bogus' found\n\n"
                  "  tip: to pass '--bogus' as a value, use '-- --bogus'\n\n"
                  "Usage: tool issue update [OPTIONS] <ID>\n" +
                      kMore},
        // A separate negative number is an option word, never a value.
        ErrorCase{{"issue", "list", "--limit", "-1"},
                  "error: unexpected argument '-1' found\n\n"
                  "Usage: tool issue list [OPTIONS]\n" +
                      kMore},
        ErrorCase{{"issue", "update", "X", "--estimate", "-1"},
                  "error: unexpected argument '-1' found\n\n"
                  "  tip: to pass '-1' as a value, use '-- -1'\n\n"
                  "Usage: tool issue update [OPTIONS] <ID>\n" +
                      kMore},
        // The version flag belongs to the root alone; a local option hides
        // the global of its id.
        ErrorCase{{"issue", "-V"},
                  "error: unexpected argument '-V' found\n\n"
                  "Usage: tool issue [OPTIONS] <COMMAND>\n" +
                      kMore},
        ErrorCase{{"init", "-P", "x"},
                  "error: unexpected argument '-P' found\n\n"
                  "Usage: tool init [OPTIONS]\n" +
                      kMore},
        ErrorCase{{"version", "now"},
                  "error: unexpected argument 'now' found\n\n"
                  "Usage: tool version [OPTIONS]\n" +
                      kMore},
        ErrorCase{{"issue", "delete", "a", "b"},
                  "error: unexpected argument 'b' found\n\n"
                  "Usage: tool issue delete [OPTIONS] <ID>\n" +
                      kMore},
        // Unrecognized sub-commands: one similar, several, none.
        ErrorCase{{"profile", "set_default", "x"},
                  "error: unrecognized subcommand 'set_default'\n\n"
                  "  tip: a similar subcommand exists: 'set-default'\n\n"
                  "Usage: tool profile [OPTIONS] <COMMAND>\n" +
                      kMore},
        ErrorCase{{"profle"},
                  "error: unrecognized subcommand 'profle'\n\n"
                  "  tip: some similar subcommands exist: 'project', 'profile'\n\n"
                  "Usage: tool [OPTIONS] <COMMAND>\n" +
                      kMore},
        ErrorCase{{"comment", "powershell"},
                  "error: unrecognized subcommand 'powershell'\n\n"
                  "Usage: tool comment [OPTIONS] <COMMAND>\n" +
                      kMore},
        ErrorCase{{"help", "nosuch"},
                  "error: unrecognized subcommand 'nosuch'\n\n"
                  "Usage: tool [OPTIONS] <COMMAND>\n" +
                      kMore},
        ErrorCase{{"help", "issue", "lst"},
                  "error: unrecognized subcommand 'lst'\n\n"
                  "  tip: a similar subcommand exists: 'list'\n\n"
                  "Usage: tool issue [OPTIONS] <COMMAND>\n" +
                      kMore},
        // Values missing: at the end, empty for a value list, or met by an option.
        ErrorCase{{"issue", "list", "--team"},
                  "error: a value is required for '--team <TEAM>' but none was supplied\n" + kMore},
        ErrorCase{{"issue", "list", "--team", "--limit", "5"},
                  "error: a value is required for '--team <TEAM>' but none was supplied\n" + kMore},
        ErrorCase{
            {"issue", "list", "--format="},
            "error: a value is required for '--format <FORMAT>' but none was supplied\n" + kFormats + kMore},
        ErrorCase{
            {"--format"},
            "error: a value is required for '--format <FORMAT>' but none was supplied\n" + kFormats + kMore},
        // Invalid values from a list, with and without a similar name.
        ErrorCase{{"--format", "jsn", "issue", "list"},
                  "error: invalid value 'jsn' for '--format <FORMAT>'\n" + kFormats +
                      "\n  tip: a similar value exists: 'json'\n" + kMore},
        ErrorCase{{"issue", "list", "--format", "JSON"},
                  "error: invalid value 'JSON' for '--format <FORMAT>'\n" + kFormats + kMore},
        // Numbers that do not read or lie outside their range.
        ErrorCase{{"issue", "list", "--limit", "4294967296"},
                  "error: invalid value '4294967296' for '--limit <LIMIT>': 4294967296 is not in "
                  "0..=4294967295\n" +
                      kMore},
        ErrorCase{{"issue", "list", "--limit=-1"},
                  "error: invalid value '-1' for '--limit <LIMIT>': -1 is not in 0..=4294967295\n" + kMore},
        ErrorCase{{"issue", "create", "--team", "X", "-t", "T", "-p", "256"},
                  "error: invalid value '256' for '--priority <PRIORITY>': 256 is not in 0..=255\n" + kMore},
        ErrorCase{
            {"issue", "list", "--limit", "ten"},
            "error: invalid value 'ten' for '--limit <LIMIT>': invalid digit found in string\n" + kMore},
        ErrorCase{{"issue", "list", "--limit="},
                  "error: invalid value '' for '--limit <LIMIT>': cannot parse integer from empty string\n" +
                      kMore},
        ErrorCase{
            {"issue", "list", "--limit", "99999999999999999999"},
            "error: invalid value '99999999999999999999' for '--limit <LIMIT>': number too large to fit "
            "in target type\n" +
                kMore},
        ErrorCase{{"issue", "update", "X", "-e", "abc"},
                  "error: invalid value 'abc' for '--estimate <ESTIMATE>': invalid float literal\n" + kMore},
        ErrorCase{
            {"issue", "update", "X", "--estimate="},
            "error: invalid value '' for '--estimate <ESTIMATE>': cannot parse float from empty string\n" +
                kMore},
        // Required arguments missing: options first, then positionals.
        ErrorCase{{"issue", "create", "-d", "x"},
                  "error: the following required arguments were not provided:\n"
                  "  --team <TEAM>\n"
                  "  --title <TITLE>\n\n"
                  "Usage: tool issue create [OPTIONS] --team <TEAM> --title <TITLE>\n" +
                      kMore},
        ErrorCase{{"issue", "get"},
                  "error: the following required arguments were not provided:\n"
                  "  <IDS>...\n\n"
                  "Usage: tool issue get [OPTIONS] <IDS>...\n" +
                      kMore},
        ErrorCase{{"comment", "add", "-b", "Fixed"},
                  "error: the following required arguments were not provided:\n"
                  "  <ISSUE>\n\n"
                  "Usage: tool comment add [OPTIONS] <ISSUE> [BODY_POSITIONAL]...\n" +
                      kMore},
        // The same one-value option or flag twice at one level.
        ErrorCase{{"issue", "list", "--format", "json", "--format", "table"},
                  "error: the argument '--format <FORMAT>' cannot be used multiple times\n\n"
                  "Usage: tool issue list [OPTIONS]\n" +
                      kMore},
        ErrorCase{{"issue", "list", "-q", "a", "-q", "b"},
                  "error: the argument '--query <QUERY>' cannot be used multiple times\n\n"
                  "Usage: tool issue list [OPTIONS]\n" +
                      kMore},
        ErrorCase{{"issue", "delete", "X", "-a", "-a"},
                  "error: the argument '--archive' cannot be used multiple times\n\n"
                  "Usage: tool issue delete [OPTIONS] <ID>\n" +
                      kMore},
        // A flag given a value.
        ErrorCase{{"issue", "delete", "X", "--archive=yes"},
                  "error: unexpected value 'yes' for '--archive' found; no more were expected\n\n"
                  "Usage: tool issue delete [OPTIONS] <ID>\n" +
                      kMore},
        ErrorCase{{"issue", "delete", "X", "-a=yes"},
                  "error: unexpected value 'yes' for '--archive' found; no more were expected\n\n"
                  "Usage: tool issue delete [OPTIONS] <ID>\n" +
                      kMore},
        // A command that needs a sub-command, given words but none.
        ErrorCase{{"--format", "json"},
                  "error: 'tool' requires a subcommand but one was not provided\n"
                  "  [subcommands: issue, comment, project, profile, init, version, help]\n\n"
                  "Usage: tool [OPTIONS] <COMMAND>\n" +
                      kMore},
        ErrorCase{{"issue", "--format", "json"},
                  "error: 'tool issue' requires a subcommand but one was not provided\n"
                  "  [subcommands: list, get, create, update, delete, help]\n\n"
                  "Usage: tool issue [OPTIONS] <COMMAND>\n" +
                      kMore}));

// display_name replaces 'tool' in both the message and the usage line. '-P w' is consumed as the
// global profile at issue, so the words still end without a sub-command.
TEST_F(Parser, UsageErrorsNameTheDisplayedProgramInUsageAndMessage) {
    root = program({group("issue").subcommand(Command("list"))});
    const ExitRequest exit = exit_of({"issue", "-P", "w"}, {.display_name = "vl"});
    EXPECT_EQ(exit.text,
              "error: 'vl issue' requires a subcommand but one was not provided\n"
              "  [subcommands: list, help]\n\n"
              "Usage: vl issue [OPTIONS] <COMMAND>\n" +
                  kMore);
}

// The same error is plain by default and carries escape sequences only when stderr_styled is set;
// the 'error:' letters stay contiguous either way.
TEST_F(Parser, UsageErrorsAreStyledOnlyForATerminal) {
    root = program({group("issue")});
    const ExitRequest plain = exit_of({"isue"});
    EXPECT_EQ(plain.text.find('\x1b'), std::string::npos);
    const ExitRequest styled = exit_of({"isue"}, {.stderr_styled = true});
    EXPECT_NE(styled.text.find("\x1b["), std::string::npos);
    EXPECT_NE(styled.text.find("error:"), std::string::npos);
}

// message_error wraps a free message with the root's usage line and the closing lines, as a usage
// error on standard error.
TEST_F(Parser, AProgramMessageShowsTheRootUsage) {
    root = program({group("issue")});
    const ExitRequest exit = message_error(root, "a subcommand is required but one was not provided");
    EXPECT_EQ(exit.text,
              "error: a subcommand is required but one was not provided\n\n"
              "Usage: tool [OPTIONS] <COMMAND>\n" +
                  kMore);
    EXPECT_EQ(exit.stream, Stream::Stderr);
    EXPECT_EQ(exit.status, ExitStatus::Usage);
}

// ---- help, version and the bare call -------------------------------------

TEST_F(Parser, HelpAndVersionGoToStandardOutputWithStatusZero) {
    root = program({group("issue").subcommand(Command("list"))});
    const ExitRequest version = exit_of({"-V"});
    // The version text is the root's name and version on one line.
    EXPECT_EQ(version.text, "tool 1.0.0\n");
    EXPECT_EQ(version.stream, Stream::Stdout);
    EXPECT_EQ(version.status, ExitStatus::Success);
    // display_name changes usage lines but not the version text, which keeps the root's own name.
    EXPECT_EQ(exit_of({"--version"}, {.display_name = "vl"}).text, "tool 1.0.0\n");
    EXPECT_EQ(render_version(root), "tool 1.0.0\n");

    // -h and --help end the parse at the root and at a leaf alike, on standard output with status
    // zero.
    for (const auto& words :
         std::vector<std::vector<std::string>>{{"-h"}, {"--help"}, {"issue", "list", "-h"}}) {
        const ExitRequest help = exit_of(words);
        EXPECT_EQ(help.stream, Stream::Stdout);
        EXPECT_EQ(help.status, ExitStatus::Success);
    }
    // -h prints the short about text and --help the long one; that first line is what tells the
    // two help kinds apart.
    EXPECT_TRUE(exit_of({"-h"}).text.starts_with("Does things\n\nUsage: "));
    EXPECT_TRUE(exit_of({"--help"}).text.starts_with("Does things, at length.\n\nUsage: "));
}

// Words are read left to right and the first that ends the parse decides: -h before an unknown
// option gives help, while a bad --limit value before -h gives the usage error.
TEST_F(Parser, TheFirstHelpOrErrorWordDecides) {
    root = program({Command("list").arg(Arg::option("limit").value_parser(ValueParser::integer(0, 9))),
                    Command("create").arg(Arg::option("title").required())});
    EXPECT_EQ(exit_of({"-h", "--bogus"}).status, ExitStatus::Success);
    EXPECT_EQ(exit_of({"list", "--limit", "x", "-h"}).status, ExitStatus::Usage);
    // Required arguments are checked only once the words are through.
    EXPECT_EQ(exit_of({"create", "-h"}).status, ExitStatus::Success);
}

// A command that needs a sub-command and gets no word at its level, the empty call included,
// prints its short help as a usage error. Options before the group do not count, but options after
// it give the 'requires a subcommand' message seen in the error cases.
TEST_F(Parser, ABareGroupShowsItsShortHelpAsAnError) {
    root = program(
        {group("issue").subcommand(Command("list")), group("completions").subcommand(Command("bash"))});
    for (const auto& [words, path] :
         std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>{
             {{}, {}},
             {{"issue"}, {"issue"}},
             {{"--format", "json", "issue"}, {"issue"}},
             {{"completions"}, {"completions"}}}) {
        const ExitRequest exit = exit_of(words);
        // path names the level reached, empty for the root.
        EXPECT_EQ(exit.text, render_help(root, path, HelpKind::Short));
        EXPECT_EQ(exit.stream, Stream::Stderr);
        EXPECT_EQ(exit.status, ExitStatus::Usage);
    }
    // The root's short help opens with its short about text.
    EXPECT_TRUE(exit_of({}).text.starts_with("Does things\n"));
}

// help followed by a path, either at the root or under a group, prints that path's long help on
// standard output; 'help help' shows the help sub-command's own help, and global options may come
// before help.
TEST_F(Parser, TheHelpSubcommandShowsTheLongHelpOfItsPath) {
    root = program({group("issue").subcommand(Command("list").about("List issues")),
                    group("team").subcommand(Command("get").arg(Arg::positional("id").required()))});
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> shown;
    };
    for (const Case& c : std::vector<Case>{{{"help"}, {}},
                                           {{"help", "issue"}, {"issue"}},
                                           {{"help", "issue", "list"}, {"issue", "list"}},
                                           {{"issue", "help"}, {"issue"}},
                                           {{"issue", "help", "list"}, {"issue", "list"}},
                                           {{"--format", "json", "help", "team", "get"}, {"team", "get"}},
                                           {{"help", "help"}, {"help"}}}) {
        const ExitRequest exit = exit_of(c.words);
        // The word count marks which case failed.
        EXPECT_EQ(exit.text, render_help(root, c.shown, HelpKind::Long)) << c.words.size();
        EXPECT_EQ(exit.stream, Stream::Stdout);
        EXPECT_EQ(exit.status, ExitStatus::Success);
    }
    EXPECT_TRUE(exit_of({"help", "issue", "list"}).text.starts_with("List issues\n\nUsage: "));
}

// ---- parsing rules ----------------------------------------------------------

TEST_F(Parser, OptionFormsGiveTheSameValue) {
    // Every spelling of the global --profile: separate word, short with the value attached, short
    // and long with '=', and long as a separate word.
    root = program({Command("list")});
    for (const auto& words : std::vector<std::vector<std::string>>{{"list", "-P", "work"},
                                                                   {"list", "-Pwork"},
                                                                   {"list", "-P=work"},
                                                                   {"list", "--profile", "work"},
                                                                   {"list", "--profile=work"}}) {
        auto m = run(words);
        ASSERT_TRUE(m.has_value()) << m.error().text;
        // The value is read from the root Matches although it was given under list.
        EXPECT_EQ(m->get_one("profile"), "work");
    }
}

TEST_F(Parser, DefaultsFlagsAndEmptyText) {
    root = program({group("issue").subcommand(
        Command("list")
            .arg(Arg::option("team"))
            .arg(Arg::option("state"))
            .arg(Arg::option("label").repeated())
            .arg(Arg::flag("include_archived"))
            .arg(Arg::option("type").default_value("all"))
            .arg(Arg::option("limit").value_parser(ValueParser::integer(0, 100)).default_value("50")))});
    // '--team=' gives an explicit empty value, which differs from absence: get_one returns an
    // empty string for team and nullopt for state.
    auto m = run({"issue", "list", "--team="});
    ASSERT_TRUE(m.has_value());
    const Matches& list = leaf(*m);
    EXPECT_EQ(path_of(*m), "issue list");
    EXPECT_EQ(list.get_one("team"), "");
    // A default fills the value while given stays false, so callers can tell a default from a
    // value typed on the command line.
    EXPECT_EQ(list.get_integer("limit"), 50);
    EXPECT_FALSE(list.given("limit"));
    EXPECT_FALSE(list.get_flag("include_archived"));
    // An absent repeated option reads as an empty list and an absent flag as false.
    EXPECT_TRUE(list.get_many("label").empty());
    EXPECT_EQ(list.get_one("state"), std::nullopt);
    EXPECT_EQ(list.get_one("type"), "all");
}

TEST_F(Parser, TypedValues) {
    root = program(
        {Command("update")
             .arg(Arg::positional("id").required())
             .arg(Arg::option("estimate").short_name('e').value_parser(ValueParser::float64()))
             .arg(Arg::option("description"))
             .arg(Arg::option("if_current").repeated()),
         Command("list").arg(Arg::option("limit").value_parser(ValueParser::integer(0, 4294967295)))});
    // --if-current fills the id if_current, so hyphens in a long option stand for underscores in
    // its id.
    auto m = run({"update", "X", "-e", "1e1", "--if-current", "Backlog", "--if-current", "Started"});
    ASSERT_TRUE(m.has_value()) << m.error().text;
    // '1e1' reads as 10.0 through the float parser.
    EXPECT_EQ(leaf(*m).get_float("estimate"), 10.0);
    EXPECT_EQ(leaf(*m).get_many("if_current"), (std::vector<std::string>{"Backlog", "Started"}));

    // A leading '+' is accepted, giving 7.
    auto limit = run({"list", "--limit", "+7", "--format", "ndjson"});
    ASSERT_TRUE(limit.has_value());
    EXPECT_EQ(leaf(*limit).get_integer("limit"), 7);
    // get_index gives the position among --format's possible values: ndjson is third, index 2.
    EXPECT_EQ(limit->get_index("format"), 2u);

    // Attached with '=', a value may start with a hyphen; the same '-1' as a separate word is
    // rejected in the error cases.
    auto negative = run({"update", "X", "--estimate=-1", "--description=-x"});
    ASSERT_TRUE(negative.has_value());
    EXPECT_EQ(leaf(*negative).get_float("estimate"), -1.0);
    EXPECT_EQ(leaf(*negative).get_one("description"), "-x");
}

TEST_F(Parser, RepeatableAndMultipleValuesKeepTheirOrder) {
    root = program({Command("list").arg(Arg::option("label").short_name('l').repeated()),
                    Command("get").arg(Arg::positional("ids").required().multiple()),
                    Command("alias")
                        .arg(Arg::positional("alias").required())
                        .arg(Arg::positional("canonical").required().multiple()),
                    Command("explain").arg(Arg::positional("line").multiple())});
    // Each occurrence adds one value in order; 'a,b' stays one value with no splitting on commas.
    auto labels = run({"list", "-l", "docs", "-l", "ui", "--label", "api", "--label", "a,b"});
    ASSERT_TRUE(labels.has_value());
    EXPECT_EQ(leaf(*labels).get_many("label"), (std::vector<std::string>{"docs", "ui", "api", "a,b"}));

    // An option between positional values does not end a multiple positional.
    auto ids = run({"get", "A-1", "--format", "json", "A-2"});
    ASSERT_TRUE(ids.has_value());
    EXPECT_EQ(leaf(*ids).get_many("ids"), (std::vector<std::string>{"A-1", "A-2"}));

    // A word containing a space is one value.
    auto alias = run({"alias", "g", "issue get"});
    ASSERT_TRUE(alias.has_value());
    EXPECT_EQ(leaf(*alias).get_many("canonical"), (std::vector<std::string>{"issue get"}));

    // Only the first '--' is a separator; every word after it is positional, a second '--'
    // included.
    auto line = run({"explain", "--", "-x", "--", "y"});
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(leaf(*line).get_many("line"), (std::vector<std::string>{"-x", "--", "y"}));
}

TEST_F(Parser, ATrailingBodyTakesEveryWordFromItsFirstValue) {
    root = program({Command("add")
                        .arg(Arg::positional("issue").required())
                        .arg(Arg::option("body").short_name('b'))
                        .arg(Arg::positional("body_positional").trailing().allow_hyphen_values())});
    struct Case {
        std::vector<std::string> words;
        std::optional<std::string> body;
        std::vector<std::string> rest;
    };
    // Before the trailing positional gets a value, -b is the body option and --format json the
    // global; once its first value arrives, every later word joins it unread, including -b,
    // unknown options, --help and '--'. A '--' before the first value is consumed as a separator.
    for (const Case& c : std::vector<Case>{
             {{"X"}, std::nullopt, {}},
             {{"X", "Fixed", "in", "main"}, std::nullopt, {"Fixed", "in", "main"}},
             {{"X", "-b", "Fixed", "later"}, "Fixed", {"later"}},
             {{"X", "Fixed", "-b", "main"}, std::nullopt, {"Fixed", "-b", "main"}},
             {{"X", "-x"}, std::nullopt, {"-x"}},
             {{"X", "--unknown", "--help", "--"}, std::nullopt, {"--unknown", "--help", "--"}},
             {{"X", "--format", "json", "-1"}, std::nullopt, {"-1"}},
             {{"X", "--", "-b"}, std::nullopt, {"-b"}},
         }) {
        // Each case lists only the words after 'add'.
        std::vector<std::string> words{"add"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        auto m = run(words);
        ASSERT_TRUE(m.has_value()) << m.error().text;
        EXPECT_EQ(leaf(*m).get_one("issue"), "X");
        EXPECT_EQ(leaf(*m).get_one("body"), c.body);
        EXPECT_EQ(leaf(*m).get_many("body_positional"), c.rest);
    }
    // Before the body, a known option is still an option.
    EXPECT_EQ(exit_of({"add", "X", "-h"}).status, ExitStatus::Success);
}

TEST_F(Parser, FlagsClusterAndBothMayBeGiven) {
    root = program({Command("delete")
                        .arg(Arg::positional("id").required())
                        .arg(Arg::flag("archive").short_name('a'))
                        .arg(Arg::flag("permanent"))});
    // Two flags in one call, one short and one long, are both set.
    auto m = run({"delete", "X", "-a", "--permanent"});
    ASSERT_TRUE(m.has_value());
    EXPECT_TRUE(leaf(*m).get_flag("archive"));
    EXPECT_TRUE(leaf(*m).get_flag("permanent"));
}

// ---- global options ---------------------------------------------------------

TEST_F(Parser, GlobalOptionsAreGatheredByIdDeepestWinningAndHeldAtEveryLevel) {
    root = program({group("issue").subcommand(Command("list")),
                    Command("init").arg(Arg::option("profile").short_name('p'))});
    struct Case {
        std::vector<std::string> words;
        std::optional<std::string> format;
        std::optional<std::string> profile;
    };
    // The deepest occurrence wins even over an earlier one at the root. At init, the local
    // --profile/-p shares the id 'profile' with the global, so any of --profile, -p or -P fills
    // the same value, and the local -p after the global wins.
    for (const Case& c : std::vector<Case>{
             {{"issue", "list", "--format", "json"}, "json", std::nullopt},
             {{"--format", "json", "issue", "list"}, "json", std::nullopt},
             {{"--format", "json", "issue", "list", "--format", "table"}, "table", std::nullopt},
             {{"--format", "json", "issue", "--format", "ndjson", "list"}, "ndjson", std::nullopt},
             {{"issue", "list", "--format", "json", "-P", "work"}, "json", "work"},
             {{"--profile", "a", "init"}, std::nullopt, "a"},
             {{"init", "--profile", "b"}, std::nullopt, "b"},
             {{"init", "-p", "x"}, std::nullopt, "x"},
             {{"--profile", "a", "init", "-p", "b"}, std::nullopt, "b"},
             {{"-P", "a", "init", "--format", "json"}, "json", "a"},
         }) {
        auto m = run(c.words);
        ASSERT_TRUE(m.has_value()) << m.error().text;
        // Every level from root to leaf holds the final value, not only the level where the option
        // was given.
        for (const Matches* level = &*m; level != nullptr; level = level->subcommand_matches()) {
            EXPECT_EQ(level->get_one("format"), c.format) << c.words.front();
            EXPECT_EQ(level->get_one("profile"), c.profile) << c.words.front();
        }
    }
}

TEST_F(Parser, GlobalOptionsAreNotOfferedToTheHelpSubcommand) {
    root = program({Command("list")});
    // help takes only command names, so the global --format is an unexpected argument there and
    // the usage shown is help's own.
    EXPECT_EQ(exit_of({"help", "--format", "json"}).text,
              "error: unexpected argument '--format' found\n\n"
              "Usage: tool help [COMMAND]...\n" +
                  kMore);
}

// ---- displayed program name ------------------------------------------------

TEST(DisplayName, IsThePathsLastPlainComponent) {
    struct Case {
        std::string path;
        std::string shown;
    };
    // Trailing slashes are dropped before the last component is taken; an empty path, '/', '.' or
    // '..' leaves no plain component and falls back to the given name.
    for (const Case& c : std::vector<Case>{{"/usr/local/bin/vl", "vl"},
                                           {"vl", "vl"},
                                           {"./bin/vl/", "vl"},
                                           {"/opt/vorrel-linear", "vorrel-linear"},
                                           {"/", "vorrel-linear"},
                                           {"", "vorrel-linear"},
                                           {"..", "vorrel-linear"},
                                           {".", "vorrel-linear"}}) {
        EXPECT_EQ(display_program_name(c.path, "vorrel-linear"), c.shown) << c.path;
    }
}

TEST_F(Parser, TheDisplayedNameShowsInUsageLinesOfHelpAndErrors) {
    root = program({group("issue").subcommand(Command("list")),
                    group("team").subcommand(Command("get").arg(Arg::positional("id").required()))});
    // The path shortens to 'vl', which then heads the usage lines of both a bare group's help and
    // a missing-argument error.
    const ParseOptions vl{.display_name = display_program_name("/home/u/bin/vl", "tool")};
    EXPECT_NE(exit_of({"issue"}, vl).text.find("\nUsage: vl issue [OPTIONS] <COMMAND>\n"), std::string::npos);
    EXPECT_NE(exit_of({"team", "get"}, vl).text.find("\nUsage: vl team get [OPTIONS] <ID>\n"),
              std::string::npos);
    // Paths with no plain component fall back to 'tool'.
    for (const std::string path : {"", "/"}) {
        const ParseOptions fallback{.display_name = display_program_name(path, "tool")};
        EXPECT_NE(exit_of({"team", "get"}, fallback).text.find("\nUsage: tool team get [OPTIONS] <ID>\n"),
                  std::string::npos);
    }
}

// Any mix of the tree's own words either parses or ends in a well-formed
// exit request; under the sanitizers this also shows no word sequence reads
// out of bounds.
TEST_F(Parser, ArbitraryWordMixesEndInAResultOrAWellFormedExit) {
    // A tree with every shape the word mix can hit: groups, a bounded integer, a repeated option,
    // a multiple positional, a trailing positional with hyphen values, a local profile option and
    // two commands both named add.
    root = program({group("issue")
                        .subcommand(Command("list")
                                        .arg(Arg::option("team").short_name('t'))
                                        .arg(Arg::option("label").repeated())
                                        .arg(Arg::option("limit").value_parser(ValueParser::integer(0, 100))))
                        .subcommand(Command("get").arg(Arg::positional("ids").required().multiple())),
                    group("comment").subcommand(
                        Command("add")
                            .arg(Arg::positional("issue").required())
                            .arg(Arg::option("body").short_name('b'))
                            .arg(Arg::positional("body_positional").trailing().allow_hyphen_values())),
                    Command("init").arg(Arg::option("profile").short_name('p')),
                    group("alias").subcommand(Command("add").arg(Arg::positional("words").multiple())),
                    Command("version")});
    // The vocabulary mixes the tree's words with attached and empty values, short clusters, a lone
    // '-', a misspelled option, a non-ASCII word and a byte that is not valid UTF-8.
    const std::vector<std::string> vocabulary{
        "issue",     "list", "get",     "comment",     "add",  "help",    "init",    "--format", "json",
        "--format=", "-P",   "-Pw",     "--profile=x", "-p",   "--limit", "5",       "-1",       "--",
        "-",         "-h",   "--help",  "-V",          "-a=1", "--team",  "-t",      "X",        "-abc",
        "--body",    "-b",   "--label", "é",           "\xff", "--limt",  "version", "alias"};
    // A fixed seed and a 32-bit linear congruential step, wrapping through unsigned overflow, make
    // every run draw the same word sequences.
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 3000; ++round) {
        // Each round draws 0 to 6 words.
        std::vector<std::string> words(next() % 7);
        for (std::string& w : words) w = vocabulary[next() % vocabulary.size()];
        auto result = run(words);
        // A successful parse needs no checks; only exit requests are examined.
        if (result) continue;
        const ExitRequest& exit = result.error();
        // Help and version exits must go to standard output; any other exit must be a usage error
        // on standard error.
        if (exit.status == ExitStatus::Success) {
            EXPECT_EQ(exit.stream, Stream::Stdout);
            continue;
        }
        EXPECT_EQ(exit.status, ExitStatus::Usage);
        EXPECT_EQ(exit.stream, Stream::Stderr);
        // Either an 'error: ' message or a usage line, which covers the short help a bare group
        // prints, and always a final newline.
        EXPECT_TRUE(exit.text.starts_with("error: ") || exit.text.find("\nUsage: ") != std::string::npos)
            << exit.text;
        EXPECT_TRUE(exit.text.ends_with("\n"));
    }
}

}  // namespace
}  // namespace cmdline
