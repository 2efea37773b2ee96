// Turning a parse result into the typed command line, and the parse entry.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cmdline/matches.h"
#include "cmdline/parser.h"

namespace vl::cli {

// Why a parse result could not be extracted. The parser refuses every such
// line before extraction runs, so these guard a definition that drifted
// from the model rather than the user's input.
struct ExtractError {
    enum class Kind {
        MissingSubcommand,       // "a subcommand is required but one was not provided"
        UnrecognizedSubcommand,  // "the subcommand '{name}' wasn't recognized"
        MissingArgument,         // "the following required argument was not provided: {id}"
    };
    Kind kind = Kind::MissingSubcommand;
    std::string message;
    bool operator==(const ExtractError&) const = default;
};

template <class T>
using Extracted = std::expected<T, ExtractError>;

// The root's parse result -> the chosen top-level command with its sub-command.
Extracted<Commands> commands_from_matches(const cmdline::Matches& root);

// Each group's parse result -> that group's sub-command choice.
Extracted<IssueCommands> issue_commands_from_matches(const cmdline::Matches& issue);
Extracted<AliasCommands> alias_commands_from_matches(const cmdline::Matches& alias);
Extracted<LearnCommands> learn_commands_from_matches(const cmdline::Matches& learn);
Extracted<DoctorCommands> doctor_commands_from_matches(const cmdline::Matches& doctor);
Extracted<ReplayCommands> replay_commands_from_matches(const cmdline::Matches& replay);
Extracted<StatusCommands> status_commands_from_matches(const cmdline::Matches& status);
Extracted<ContextCommands> context_commands_from_matches(const cmdline::Matches& context);
Extracted<ExplainCommands> explain_commands_from_matches(const cmdline::Matches& explain);
Extracted<ProfileCommands> profile_commands_from_matches(const cmdline::Matches& profile);
Extracted<Shell> shell_from_matches(const cmdline::Matches& completions);

// Parses the argument words into `Cli` against `definition`, the program's
// command tree (cli_command), which a run builds once and hands on to what
// prints from it. `words` starts with the program path, whose last
// component (when a plain name) is shown in usage lines; the rest are the
// words after the program name. `options` carries the
// terminal styling; its display name is set from the path.
//
// Help, version, usage errors and extraction errors come back as the exit
// request to print (help and version on stdout with status 0, the rest on
// stderr with status 2); parse_cli itself never prints or exits.
std::expected<Cli, cmdline::ExitRequest> parse_cli(const cmdline::Command& definition,
                                                   std::vector<std::string> words,
                                                   cmdline::ParseOptions options = {});

// The same against a definition built for this one parse.
std::expected<Cli, cmdline::ExitRequest> parse_cli(std::vector<std::string> words,
                                                   cmdline::ParseOptions options = {});

}  // namespace vl::cli
