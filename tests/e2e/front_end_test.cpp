// The forgiving front end seen from outside: which words reach the parser,
// the refusal of an unknown command, and the help bypass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace vl::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The warning printed when the thesaurus file is missing; it comes before any error on standard
// error.
const std::string kMissingGraph =
    "warning: failed to load alias knowledge graph: failed to parse alias thesaurus: "
    "No such file or directory (os error 2)\n";

// A refusal writes nothing on standard output and exits with status 2.
Outcome refused(std::string err) {
    return {"", std::move(err), 2};
}

// Brackets show where each word starts and ends, so empty words and spaces can be seen in a
// failure message.
std::string described(const Invocation& invocation) {
    std::string text;
    for (const auto& word : invocation.words) text += "[" + word + "]";
    return text;
}

// A near miss of a command gets three suggestions; words that match nothing, or an unknown
// subcommand like "issue lst", get none, and the whole typed line is quoted.
TEST(FrontEnd, UnknownCommandsAreRefusedWithSuggestionsNamingTheProgram) {
    struct Case {
        Invocation invocation;
        Outcome expected;
    };
    const Case cases[] = {
        {{.words = {"iss"}},
         refused("error: unknown command 'iss'\n  did you mean:\n    vorrel-linear issue list\n"
                 "    vorrel-linear issue get\n    vorrel-linear issue create\n")},
        {{.words = {"tean"}},
         refused("error: unknown command 'tean'\n  did you mean:\n    vorrel-linear team list\n"
                 "    vorrel-linear team get\n    vorrel-linear learn list\n")},
        // Whatever the program is called, the suggestions name vorrel-linear.
        {{.words = {"tean"}, .program_name = "/opt/bin/vl"},
         refused("error: unknown command 'tean'\n  did you mean:\n    vorrel-linear team list\n"
                 "    vorrel-linear team get\n    vorrel-linear learn list\n")},
        {{.words = {"doc", "get", "x"}}, refused("error: unknown command 'doc get x'\n")},
        {{.words = {"issue", "lst"}}, refused("error: unknown command 'issue lst'\n")},
        {{.words = {"frobnicate", "--team", "X"}}, refused("error: unknown command 'frobnicate --team X'\n")},
        // Ill-formed UTF-8 is shown as U+FFFD and never stops the run.
        {{.words = {"\xff"}}, refused("error: unknown command '\xEF\xBF\xBD'\n")},
        {{.words = {"iss\xff", "list"}},
         refused(
             "error: unknown command 'iss\xEF\xBF\xBD list'\n  did you mean:\n    vorrel-linear issue list\n"
             "    vorrel-linear issue get\n    vorrel-linear issue create\n")},
    };
    // One sandbox serves every case, since none of them writes a file.
    Sandbox sandbox;
    for (const Case& c : cases) EXPECT_EQ(run(sandbox, c.invocation), c.expected) << described(c.invocation);
}

TEST(FrontEnd, AbbreviationsPhrasesAndAliasesReachTheirCommand) {
    Sandbox sandbox;
    // The aliases file in the sandbox HOME maps v to version and si to issue.
    sandbox.write(".vorrel-linear/aliases.toml", "v = [\"version\"]\nsi = [\"issue\"]\n");
    // The version text ends with a blank line, and --format json leaves it unchanged.
    const Outcome version{"vorrel-linear 0.2.0\n\n", "", 0};
    EXPECT_EQ(run(sandbox, {.words = {"v"}}), version);
    EXPECT_EQ(run(sandbox, {.words = {"v", "--format", "json"}}), version);
    // Commands that need Linear build their backend first, so these words
    // got past the front end and the parser to the command.
    const Outcome no_backend{"", "error: backend unavailable: unknown backend: nope\n", 6};
    // An abbreviation, a phrase, a capital letter, an alias and a bare group each fail only when
    // their backend is built, which comes after the parser has accepted them.
    for (std::vector<std::string> words :
         std::vector<std::vector<std::string>>{{"iss", "l", "--team", "BRELTAN"},
                                               {"list", "issues", "--team", "X"},
                                               {"Issue", "list"},
                                               {"si", "list"},
                                               {"user"}}) {
        // "nope" is no backend name, so each run ends with status 6 at backend creation.
        const Invocation invocation{.words = std::move(words), .env = {{"VORREL_LINEAR_BACKEND", "nope"}}};
        EXPECT_EQ(run(sandbox, invocation), no_backend) << described(invocation);
    }
    // Issue create builds its backend before anything else.
    EXPECT_EQ(run(sandbox, {.words = {"issues", "cr", "--team", "T", "--title", "x"},
                            .env = {{"VORREL_LINEAR_BACKEND", "nope"}}}),
              (Outcome{"", "error: backend unavailable: unknown backend: nope\n", 6}));
}

// Without the graph the phrase and the capitalized word no longer resolve, but "Issue" still gets
// suggestions, so suggestions do not come from the graph.
TEST(FrontEnd, WithoutTheGraphPhrasesAreUnknown) {
    Sandbox sandbox;
    const Invocation no_graph{.env = {{"VORREL_LINEAR_ALIAS_KG", "/nonexistent/thesaurus.json"}}};
    Invocation phrase = no_graph;
    phrase.words = {"list", "issues"};
    EXPECT_EQ(run(sandbox, phrase), refused(kMissingGraph + "error: unknown command 'list issues'\n"));
    Invocation capital = no_graph;
    capital.words = {"Issue", "list"};
    EXPECT_EQ(run(sandbox, capital),
              refused(kMissingGraph + "error: unknown command 'Issue list'\n  did you mean:\n"
                                      "    vorrel-linear issue list\n    vorrel-linear issue get\n"
                                      "    vorrel-linear issue create\n"));
}

TEST(FrontEnd, HelpWordsAndALeadingDashSkipTheWholeFrontEnd) {
    Sandbox sandbox;
    // A missing thesaurus would warn if the graph were built at all, and an
    // abbreviation reaches the parser as typed.
    const std::map<std::string, std::optional<std::string>> no_graph{
        {"VORREL_LINEAR_ALIAS_KG", "/nonexistent/thesaurus.json"}};
    // With --help or -h anywhere, or a first word that starts with a dash, the parser sees the
    // words as typed: "iss" is not expanded and no thesaurus warning comes first.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"iss", "list", "--help"}, {"iss", "list", "--team", "-h"}, {"-P", "work", "iss", "list"}}) {
        const Outcome outcome = run(sandbox, {.words = words, .env = no_graph});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_THAT(outcome.err, StartsWith("error: unrecognized subcommand 'iss'\n")) << words.front();
    }
    // Full command words with --help print their usage on standard output and exit with 0.
    const Outcome help = run(sandbox, {.words = {"issue", "list", "--help"}, .env = no_graph});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_THAT(help.out, HasSubstr("Usage: vorrel-linear issue list [OPTIONS]"));
}

TEST(FrontEnd, NoWordsStillBuildsTheGraphAndLeavesTheMissingCommandToTheParser) {
    Sandbox sandbox;
    // With no words at all the parser prints the top-level usage on standard error, with status 2.
    const Outcome plain = run(sandbox, {});
    EXPECT_EQ(plain.status, 2);
    EXPECT_EQ(plain.out, "");
    EXPECT_THAT(plain.err,
                StartsWith("Forgiving-syntax CLI for Linear\n\nUsage: vorrel-linear [OPTIONS] <COMMAND>\n"));

    // The usage line names the program by the last part of its path, unlike the suggestions, and
    // the thesaurus warning shows the graph was built.
    const Outcome warned = run(sandbox, {.env = {{"VORREL_LINEAR_ALIAS_KG", "/nonexistent/thesaurus.json"}},
                                         .program_name = "/usr/local/bin/vl"});
    EXPECT_EQ(warned.status, 2);
    EXPECT_THAT(warned.err,
                StartsWith(kMissingGraph + "Forgiving-syntax CLI for Linear\n\nUsage: vl [OPTIONS]"));

    // No argument list at all: the program still knows its name.
    const Outcome bare = run(sandbox, {.empty_argv = true});
    // With an empty argument list the name falls back to vorrel-linear.
    EXPECT_EQ(bare.status, 2);
    EXPECT_THAT(bare.err, HasSubstr("Usage: vorrel-linear [OPTIONS] <COMMAND>"));
}

TEST(FrontEnd, IllFormedValuesAreRefusedByTheParser) {
    Sandbox sandbox;
    // Ill-formed UTF-8 in a value, unlike in a command word, is not replaced: the parser refuses
    // it and prints the subcommand's usage.
    EXPECT_EQ(run(sandbox, {.words = {"iss", "list", "--team", "\xff"}}),
              refused("error: invalid UTF-8 was detected\n\nUsage: vorrel-linear issue list [OPTIONS]\n\n"
                      "For more information, try '--help'.\n"));
}

}  // namespace
}  // namespace vl::e2e
