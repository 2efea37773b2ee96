// A command tree shaped like the program's: the root with its twenty
// top-level commands (so that the global options get display numbers 20 and
// 21), and full sub-trees for the commands these tests exercise.
#pragma once

#include <string>
#include <vector>

#include "cmdline/command.h"
#include "cmdline/parser.h"

namespace cmdline::testing {

// The page-size option shared by issue list, issue mine, team list and cycle list. Its word is
// read by the integer reader bounded to 0..=4294967295, so "-1" or "4294967296" fails with the
// range reason that values_test checks. When the option is absent, the default is the text "50".
inline Arg limit_option() {
    return Arg::option("limit").value_parser(ValueParser::integer(0, 4294967295)).default_value("50");
}

// Builds a command that only holds others; eighteen of the root's twenty top-level commands are
// made with it. It is a free function, unlike Command::group, the member called on the root and on
// issue with a name and a list.
inline Command group(std::string name, std::string about) {
    return Command(std::move(name)).about(std::move(about)).subcommand_required().help_when_bare();
}

inline Command issue_command() {
    // Of the list filters only label is repeated. include_archived and show_completed are flags
    // that take no value. Every other option takes one word, with no reader given here. The short
    // names t, a, s, l, p and c are each used once within list.
    Command list = Command("list")
                       .about("List Linear issues")
                       .arg(Arg::option("team").short_name('t'))
                       .arg(Arg::option("assignee").short_name('a'))
                       .arg(Arg::option("state").short_name('s'))
                       .arg(Arg::option("exclude_state"))
                       .arg(Arg::option("label").short_name('l').repeated())
                       .arg(Arg::option("project").short_name('p'))
                       .arg(Arg::option("cycle").short_name('c'))
                       .arg(Arg::option("search"))
                       .arg(Arg::option("order_by"))
                       .arg(Arg::flag("include_archived"))
                       .arg(Arg::flag("show_completed"))
                       .arg(Arg::option("created_after"))
                       .arg(Arg::option("created_before"))
                       .arg(Arg::option("updated_after"))
                       .arg(Arg::option("updated_before"))
                       .arg(Arg::option("completed_after"))
                       .arg(Arg::option("completed_before"))
                       .arg(Arg::option("due_date"))
                       .arg(Arg::option("due_date_after"))
                       .arg(Arg::option("due_date_before"))
                       .arg(limit_option());
    // One required positional that takes several words, so each issue ID may be its own word.
    Command get = Command("get")
                      .about("Get one or more issues by ID")
                      .arg(Arg::positional("ids").required().multiple().help(
                          "One or more issue IDs (e.g. BRELTAN-737 or BRELTAN-737,BRELTAN-738)"));
    // Short names belong to one command: -t is title here but team in list, and -p is priority
    // here but project in list. priority uses integer(0, 255), so "256" is refused with "256 is
    // not in 0..=255".
    Command create =
        Command("create")
            .about("Create a new issue")
            .arg(Arg::option("team").required())
            .arg(Arg::option("title").short_name('t').required())
            .arg(Arg::option("description").short_name('d'))
            .arg(Arg::option("priority").short_name('p').value_parser(ValueParser::integer(0, 255)));
    // estimate is read by float64, which also accepts words such as "1e1", "inf" and "nan".
    // if_current may be given several times and names its value STATE.
    Command update =
        Command("update")
            .about("Update an existing issue")
            .arg(Arg::positional("id").required())
            .arg(Arg::option("description").short_name('d'))
            .arg(Arg::option("estimate").short_name('e').value_parser(ValueParser::float64()))
            .arg(Arg::option("if_current")
                     .value_name("STATE")
                     .repeated()
                     .help("Guard: only update if the issue's current state matches one of these. May be "
                           "repeated to accept any of several states. Exit 2 on mismatch"));
    // The variable is called remove because delete is a C++ keyword; the command word is still
    // "delete". Here -a is the archive flag.
    Command remove = Command("delete")
                         .about("Delete or archive an issue")
                         .arg(Arg::positional("id").required())
                         .arg(Arg::flag("archive").short_name('a'))
                         .arg(Arg::flag("permanent"));
    // batch takes no arguments; mine reuses limit_option, so its limit is read and defaulted as in
    // list.
    return group("issue", "Manage Linear issues")
        .group("Issue", {})
        .subcommand(std::move(list))
        .subcommand(std::move(get))
        .subcommand(std::move(create))
        .subcommand(std::move(update))
        .subcommand(std::move(remove))
        .subcommand(Command("batch").about("Bulk-update multiple issues"))
        .subcommand(Command("mine").about("List issues assigned to the current user").arg(limit_option()));
}

inline Command comment_command() {
    // add takes its body either as -b/--body or as a second positional. allow_hyphen_values lets
    // that positional take a word starting with "-" as a value instead of an option.
    return group("comment", "Manage comments on issues")
        .subcommand(
            Command("add")
                .about("Add a comment to an issue")
                .arg(Arg::positional("issue").required())
                .arg(Arg::option("body").short_name('b'))
                .arg(Arg::positional("body_positional")
                         .trailing()
                         .allow_hyphen_values()
                         .help("Positional body (for compatibility with `lc comment add ISSUE BODY`)")))
        .subcommand(
            Command("list").about("List comments on an issue").arg(Arg::positional("issue").required()));
}

inline Command team_command() {
    // list takes -q/--query plus the shared limit; get needs exactly one id.
    return group("team", "View teams")
        .subcommand(Command("list")
                        .about("List teams")
                        .arg(Arg::option("query").short_name('q'))
                        .arg(Arg::flag("include_archived"))
                        .arg(Arg::option("order_by"))
                        .arg(limit_option()))
        .subcommand(Command("get").about("Get a team by ID or key").arg(Arg::positional("id").required()));
}

inline Command root_command() {
    // About text shared by the seven extension groups: doctor, replay, alias, completions,
    // explain, context and learn.
    const std::string extensions = "`vorrel-linear` extensions";
    // All twenty subcommand calls come before the two arg calls, and the file's opening note
    // depends on both that count and that order. Adding a top-level command, or moving the args
    // earlier, shifts the global options' numbers. format is global and limited to five words,
    // each read as its index. profile is global with -P, which leaves -p free for init's own
    // --profile; config_test shows init's option winning over -P.
    return Command("vorrel-linear")
        .group("Cli", {"format", "profile"})
        .subcommand(issue_command())
        .subcommand(comment_command())
        .subcommand(group("project", "Manage projects"))
        .subcommand(team_command())
        .subcommand(group("user", "View users"))
        .subcommand(group("label", "Issue labels"))
        .subcommand(group("cycle", "List cycles for a team")
                        .subcommand(Command("list")
                                        .about("List cycles for a team")
                                        .arg(Arg::option("team").short_name('t').required())
                                        .arg(Arg::option("type").default_value("all"))
                                        .arg(limit_option())))
        .subcommand(group("document", "Documents (Linear docs)"))
        .subcommand(group("attachment", "Attachments"))
        .subcommand(group("status", "Workflow state details"))
        .subcommand(Command("init")
                        .about("Initialize Linear CLI auth")
                        .arg(Arg::option("profile").short_name('p'))
                        .arg(Arg::option("api_key").short_name('a')))
        .subcommand(group("profile", "Manage lc-compatible profiles")
                        .subcommand(Command("list").about("List configured profiles"))
                        .subcommand(Command("set-default")
                                        .about("Set the default profile")
                                        .arg(Arg::positional("name").required())))
        .subcommand(group("doctor", extensions))
        .subcommand(
            group("replay", extensions).subcommand(Command("run").arg(Arg::positional("id").required())))
        .subcommand(group("alias", extensions)
                        .subcommand(Command("add")
                                        .arg(Arg::positional("alias").required())
                                        .arg(Arg::positional("canonical").required().multiple())))
        .subcommand(group("completions", extensions)
                        .subcommand(Command("bash"))
                        .subcommand(Command("zsh"))
                        .subcommand(Command("fish")))
        .subcommand(
            group("explain", extensions).subcommand(Command("cmd").arg(Arg::positional("line").multiple())))
        .subcommand(group("context", extensions))
        .subcommand(group("learn", extensions))
        .subcommand(Command("version").about("Show version information"))
        .subcommand_required()
        .help_when_bare()
        .arg(Arg::option("format")
                 .global()
                 .value_parser(ValueParser::one_of({"table", "json", "ndjson", "markdown", "json-ld"}))
                 .help("Output format (overrides TTY auto-detection)"))
        .arg(Arg::option("profile").short_name('P').global().help("Profile name to use for the `lc` backend"))
        .version("0.2.0")
        .about("Forgiving-syntax CLI for Linear")
        .long_about(
            "A command-line program that wraps `lc` (linearctl/0.1.10) with a forgiving subcommand parser, "
            "alias "
            "registry, JSON-LD output, and replay log. v0.2.0 implements full `lc` subcommand parity plus "
            "vorrel-linear extensions.");
}

}  // namespace cmdline::testing
