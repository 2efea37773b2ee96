/*
 * Checks the command tree that `cli_command` builds: how many commands and arguments it has, the
 * root's metadata, and the order and grouping of the top-level commands. It also checks each
 * argument's declared shape, the about texts, and the option order on one help screen. `find_path`
 * and `count` walk the tree by sub-command names. `option_names` pulls the long options out of
 * help text produced by `parse_cli`.
 */
#include "cli/command_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli/extract.h"

namespace vl::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Follows one sub-command name at a time. It returns nullptr as soon as a name is missing, and the
// root itself for an empty path.
const cmdline::Command* find_path(const cmdline::Command& root, const std::vector<std::string>& path) {
    const cmdline::Command* command = &root;
    for (const std::string& name : path) {
        command = command->find_subcommand(name);
        if (command == nullptr) return nullptr;
    }
    return command;
}

// Counts in pre-order, including the command it starts from. The totals therefore include the root
// and its own arguments.
void count(const cmdline::Command& command, std::size_t& commands, std::size_t& args) {
    ++commands;
    args += command.get_args().size();
    for (const cmdline::Command& sub : command.get_subcommands()) count(sub, commands, args);
}

TEST(CommandTree, HasEveryCommandAndArgumentOnce) {
    std::size_t commands = 0;
    std::size_t args = 0;
    count(cli_command(), commands, args);
    // Adding or removing any command or argument anywhere in the tree changes one of these two
    // numbers.
    EXPECT_EQ(commands, 66u);
    EXPECT_EQ(args, 130u);
}

TEST(CommandTree, RootAndTopLevelInDispatchOrder) {
    const cmdline::Command root = cli_command();
    EXPECT_EQ(root.get_name(), "vorrel-linear");
    EXPECT_EQ(root.get_version(), "0.2.0");
    EXPECT_EQ(root.get_about(), "Forgiving-syntax CLI for Linear");
    EXPECT_TRUE(root.is_subcommand_required());
    EXPECT_TRUE(root.is_help_when_bare());
    ASSERT_EQ(root.get_groups().size(), 1u);
    EXPECT_EQ(root.get_groups()[0].name, "Cli");
    EXPECT_THAT(root.get_groups()[0].members, ElementsAre("format", "profile"));

    std::vector<std::string> names;
    for (const cmdline::Command& c : root.get_subcommands()) {
        names.push_back(c.get_name());
        // After the push, `names.size() - 1` is this command's index. Display order must therefore
        // equal its position: 0 for issue, up to 19 for version.
        EXPECT_EQ(c.get_display_order(), names.size() - 1);
        // Every command but init and version is a group that needs a sub-command.
        bool group = c.get_name() != "init" && c.get_name() != "version";
        EXPECT_EQ(c.is_subcommand_required(), group) << c.get_name();
        EXPECT_EQ(c.is_help_when_bare(), group) << c.get_name();
        EXPECT_EQ(c.has_subcommands(), group) << c.get_name();
    }
    EXPECT_THAT(names, ElementsAre("issue", "comment", "project", "team", "user", "label", "cycle",
                                   "document", "attachment", "status", "init", "profile", "doctor", "replay",
                                   "alias", "completions", "explain", "context", "learn", "version"));

    const cmdline::Arg* format = root.find_arg("format");
    const cmdline::Arg* profile = root.find_arg("profile");
    ASSERT_NE(format, nullptr);
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(format->is_global());
    EXPECT_EQ(format->get_display_order(), 20u);
    EXPECT_EQ(format->get_value_name(), "FORMAT");
    EXPECT_THAT(format->get_value_parser().possible_values(),
                ElementsAre("table", "json", "ndjson", "markdown", "json-ld"));
    EXPECT_TRUE(profile->is_global());
    EXPECT_EQ(profile->get_short(), 'P');
    EXPECT_EQ(profile->get_display_order(), 21u);
}

TEST(CommandTree, ArgumentGroupsAreNamedAfterTheirVariant) {
    const cmdline::Command root = cli_command();
    struct Case {
        std::vector<std::string> path;
        std::string group;  // empty: the command declares none
        std::vector<std::string> members;
    };
    // An empty member list with a group name, as for "issue", means the group exists but has no
    // members. An empty group name means the command has no group at all.
    const std::vector<Case> cases = {
        {{"issue"}, "Issue", {}},
        {{"attachment"}, "Attachment", {}},
        {{"doctor"}, "", {}},
        {{"completions"}, "", {}},
        {{"init"}, "Init", {"profile", "api_key"}},
        {{"version"}, "", {}},
        {{"issue", "batch"}, "", {}},
        {{"issue", "delete"}, "Delete", {"id", "archive", "permanent"}},
        {{"comment", "add"}, "Add", {"issue", "body", "body_positional"}},
        {{"profile", "set-default"}, "SetDefault", {"name"}},
        {{"profile", "list"}, "", {}},
        {{"explain", "cmd"}, "Cmd", {"line"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        const cmdline::Command* command = find_path(root, c.path);
        ASSERT_NE(command, nullptr);
        if (c.group.empty()) {
            EXPECT_TRUE(command->get_groups().empty());
        } else {
            ASSERT_EQ(command->get_groups().size(), 1u);
            EXPECT_EQ(command->get_groups()[0].name, c.group);
            EXPECT_THAT(command->get_groups()[0].members, ElementsAreArray(c.members));
        }
    }
}

TEST(CommandTree, ArgumentsCarryTheirDeclaredShape) {
    const cmdline::Command root = cli_command();
    // Returns nullptr when either the path or the argument is missing, so each ASSERT_NE below
    // catches both cases.
    auto arg = [&](std::vector<std::string> path, std::string_view id) {
        const cmdline::Command* command = find_path(root, path);
        return command ? command->find_arg(id) : nullptr;
    };

    const cmdline::Arg* if_current = arg({"issue", "update"}, "if_current");
    ASSERT_NE(if_current, nullptr);
    EXPECT_EQ(if_current->get_long(), "if-current");
    EXPECT_EQ(if_current->get_value_name(), "STATE");
    EXPECT_EQ(if_current->get_kind(), cmdline::ArgKind::Repeated);
    // The help text is compared in full, so any wording change to it must be made here too.
    EXPECT_EQ(
        if_current->get_help(),
        "Guard: only update if the issue's current state matches one of these. May be repeated to accept "
        "any of several states. Exit 2 on mismatch");

    const cmdline::Arg* body = arg({"comment", "add"}, "body_positional");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->is_positional());
    EXPECT_TRUE(body->is_trailing());
    // The positional body accepts values that start with a hyphen and takes the rest of the line.
    // It is optional because the `body` option can stand in for it.
    EXPECT_TRUE(body->allows_hyphen_values());
    EXPECT_FALSE(body->is_required());
    EXPECT_EQ(body->get_help(), "Positional body (for compatibility with `lc comment add ISSUE BODY`)");

    const cmdline::Arg* ids = arg({"issue", "get"}, "ids");
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids->get_kind(), cmdline::ArgKind::Multiple);
    EXPECT_TRUE(ids->is_required());

    const cmdline::Arg* priority = arg({"issue", "create"}, "priority");
    ASSERT_NE(priority, nullptr);
    EXPECT_EQ(priority->get_value_parser().kind(), cmdline::ValueParser::Kind::Integer);
    EXPECT_EQ(priority->get_value_parser().max(), 255);

    const cmdline::Arg* limit = arg({"user", "list"}, "limit");
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->get_short(), '\0');
    EXPECT_EQ(limit->get_default(), "50");
    // 4294967295 is the largest 32-bit unsigned value. The user-list words test passes the same
    // number through as a limit.
    EXPECT_EQ(limit->get_value_parser().max(), 4294967295);

    const cmdline::Arg* type = arg({"cycle", "list"}, "type");
    ASSERT_NE(type, nullptr);
    EXPECT_FALSE(type->is_required());
    EXPECT_EQ(type->get_default(), "all");

    const cmdline::Arg* status_id = arg({"status", "get"}, "id");
    ASSERT_NE(status_id, nullptr);
    EXPECT_FALSE(status_id->is_required());

    const cmdline::Arg* archive = arg({"issue", "delete"}, "archive");
    ASSERT_NE(archive, nullptr);
    // A flag can still have a value name. This one reports "ARCHIVE".
    EXPECT_EQ(archive->get_kind(), cmdline::ArgKind::Flag);
    EXPECT_EQ(archive->get_short(), 'a');
    EXPECT_EQ(archive->get_value_name(), "ARCHIVE");

    const cmdline::Arg* canonical = arg({"alias", "add"}, "canonical");
    ASSERT_NE(canonical, nullptr);
    EXPECT_EQ(canonical->get_help(),
              "One or more canonical-path tokens (joined with spaces inside the handler to form the command "
              "path)");
}

TEST(CommandTree, AboutTextsBelowTheTop) {
    const cmdline::Command root = cli_command();
    const cmdline::Command* add = find_path(root, {"alias", "add"});
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->get_about(),
              "Add an alias. Usage: `alias add <name> <canonical...>` where <canonical...> is the "
              "whitespace-separated command path (e.g., `alias add g \"issue get\"`)");
    // The length check guards against trailing or hidden characters that the equality above might
    // not make obvious.
    EXPECT_EQ(add->get_about().size(), 150u);

    for (const auto& path : std::vector<std::vector<std::string>>{{"replay", "run"},
                                                                  {"completions", "bash"},
                                                                  {"completions", "zsh"},
                                                                  {"completions", "fish"},
                                                                  {"explain", "cmd"}}) {
        const cmdline::Command* command = find_path(root, path);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->get_about(), "") << path.back();
    }
    EXPECT_EQ(find_path(root, {"attachment", "upload"})->get_about(),
              "Upload a file as an attachment to an issue (delegates to `lc`)");
    EXPECT_EQ(find_path(root, {"doctor", "eval"})->get_about(),
              "Run health checks + emit evaluations report");
    // All seven extension commands share the same about text.
    for (const char* name : {"doctor", "replay", "alias", "completions", "explain", "context", "learn"}) {
        EXPECT_EQ(root.find_subcommand(name)->get_about(), "`vorrel-linear` extensions");
    }
}

// The option lines of a help screen, by the long form that each names.
std::vector<std::string> option_names(const std::string& help) {
    // The search starts at the "Options:" heading. If the heading is missing, the npos start makes
    // every find fail, and the result is empty.
    std::vector<std::string> names;
    std::size_t options = help.find("Options:\n");
    std::size_t at = help.find("--", options);
    // For each line, this takes the first "--" at or after its start and reads up to a space or
    // newline. It then skips to the next newline. For example, "  -t, --team <TEAM>\n" yields
    // "--team". A line with no long form makes the search run on into the following line.
    while (at != std::string::npos) {
        std::size_t end = help.find_first_of(" \n", at);
        names.push_back(help.substr(at, end - at));
        at = help.find("\n", end);
        at = at == std::string::npos ? at : help.find("--", at);
    }
    return names;
}

TEST(CommandTree, IssueListHelpListsOptionsInDeclaredOrder) {
    // `-h` ends parsing early. It comes back as an error value whose text is the help, with a
    // success status and stdout as its stream.
    auto help = parse_cli({"vorrel-linear", "issue", "list", "-h"});
    ASSERT_FALSE(help.has_value());
    EXPECT_EQ(help.error().status, cmdline::ExitStatus::Success);
    EXPECT_EQ(help.error().stream, cmdline::Stream::Stdout);
    // The global --format and --profile appear among the command's own options according to their
    // display order, not at the end.
    EXPECT_THAT(option_names(help.error().text),
                ElementsAre("--team", "--assignee", "--state", "--exclude-state", "--label", "--project",
                            "--cycle", "--search", "--order-by", "--include-archived", "--show-completed",
                            "--created-after", "--created-before", "--updated-after", "--updated-before",
                            "--completed-after", "--completed-before", "--due-date", "--due-date-after",
                            "--due-date-before", "--format", "--limit", "--profile", "--help"));
    EXPECT_THAT(help.error().text, ::testing::HasSubstr("-t, --team <TEAM>"));
    EXPECT_THAT(help.error().text, ::testing::HasSubstr("[default: 50]"));
}

}  // namespace
}  // namespace vl::cli
