#include "app/async_main.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/dispatch.h"
#include "app/output.h"
#include "app/process.h"
#include "cli/command_tree.h"
#include "cli/extract.h"
#include "forgiving/alias_graph.h"
#include "forgiving/aliases_toml.h"
#include "forgiving/canonical_paths.h"
#include "forgiving/parser.h"
#include "process/environment.h"
#include "unitext/code_points.h"

namespace vl::app {

namespace {

constexpr std::string_view kDefaultProgramName = "vorrel-linear";
constexpr std::string_view kDefaultBackend = "graphql";

// The warning of a graph that failed to load. Its text may quote the
// thesaurus at length; one that does not fit in memory gives way to the
// warning of a thesaurus that memory could not hold, and the run goes on.
std::string graph_warning(const forgiving::AliasGraphError& error) {
    constexpr std::string_view kWarning = "warning: failed to load alias knowledge graph: ";
    try {
        return std::string(kWarning).append(error.display()).append("\n");
    } catch (const std::bad_alloc&) {
        return std::string(kWarning)
            .append(forgiving::AliasGraphError::out_of_memory().display())
            .append("\n");
    }
}

// Every run that may rewrite its words builds the front end afresh: the
// registry and the graph are read from their files each time.
forgiving::ForgivingParser forgiving_parser() {
    auto parser = forgiving::ForgivingParser::with_paths(forgiving::canonical_paths());
    parser.aliases = forgiving::load_aliases();
    auto graph = forgiving::load_alias_graph();
    if (graph) {
        auto shared = std::make_shared<const forgiving::AliasGraph>(std::move(*graph));
        parser.alias_graph = [shared](std::string_view text, double min_score, double dominance_ratio) {
            return shared->resolve(text, min_score, dominance_ratio);
        };
    } else {
        write_err(graph_warning(graph.error()));
    }
    return parser;
}

// The words the command-line parser is to see: rewritten by the forgiving
// front end, built into `front_end`, unless the help bypass applies. An
// unknown command ends the run.
std::vector<std::string> command_words(std::vector<std::string> words,
                                       std::optional<forgiving::ForgivingParser>& front_end) {
    if (takes_help_bypass(words)) return words;
    // The registry may give a word as many words as memory holds; running
    // out on the way is the run's failure, as it is in any command.
    std::expected<forgiving::ParsedCommand, forgiving::UnknownCommand> parsed;
    try {
        const auto& parser = front_end.emplace(forgiving_parser());
        if (words.empty()) return words;
        parsed = parser.parse(words);
    } catch (const std::bad_alloc&) {
        finish(records::outcome_of(records::Io::from_errno(ENOMEM)));
    }
    if (!parsed) {
        finish(CommandOutput{
            {}, forgiving::unknown_command_lines(parsed.error()), records::exit_status::kUsage});
    }
    std::vector<std::string> rewritten = std::move(parsed->canonical);
    rewritten.insert(rewritten.end(), std::make_move_iterator(parsed->rest.begin()),
                     std::make_move_iterator(parsed->rest.end()));
    return rewritten;
}

}  // namespace

bool takes_help_bypass(std::span<const std::string> words) {
    if (words.empty()) return false;
    if (words.front().starts_with('-')) return true;
    for (const std::string& word : words) {
        if (word == "-h" || word == "--help") return true;
    }
    return false;
}

std::string backend_name(std::optional<std::string_view> value) {
    if (!value || !unitext::is_well_formed(*value)) return std::string(kDefaultBackend);
    return std::string(*value);
}

void async_main(int argc, char** argv) {
    // As typed, for the replay records: they keep what the user ran.
    const std::vector<std::string> typed(argv, argv + std::max(argc, 0));
    std::vector<std::string> words;
    if (!typed.empty()) words.assign(typed.begin() + 1, typed.end());
    const std::string program = typed.empty() ? std::string(kDefaultProgramName) : typed.front();

    // The front end outlives its use: the run ends the process without
    // tearing anything down, and taking its graph apart earlier would be
    // work for nothing.
    std::optional<forgiving::ForgivingParser> front_end;
    std::vector<std::string> line{program};
    for (std::string& word : command_words(std::move(words), front_end)) line.push_back(std::move(word));

    const bool stdout_is_terminal = ::isatty(STDOUT_FILENO) == 1;
    cmdline::ParseOptions styling;
    styling.stdout_styled = stdout_is_terminal;
    styling.stderr_styled = ::isatty(STDERR_FILENO) == 1;
    // The one command tree of the run: parsed against here, and printed from
    // by the commands that show it (version, completions).
    const cmdline::Command definition = cli::cli_command();
    auto cli = cli::parse_cli(definition, std::move(line), styling);
    if (!cli) {
        const cmdline::ExitRequest& request = cli.error();
        const bool to_out = request.stream == cmdline::Stream::Stdout;
        const int status = request.status == cmdline::ExitStatus::Success ? records::exit_status::kSuccess
                                                                          : records::exit_status::kUsage;
        finish(CommandOutput{to_out ? request.text : "", to_out ? "" : request.text, status});
    }

    const std::optional<std::string> backend_variable =
        process::environment_variable("VORREL_LINEAR_BACKEND");
    const std::string backend = backend_name(backend_variable);
    const cli::OutputFormat format =
        cli->format.value_or(stdout_is_terminal ? cli::OutputFormat::Table : cli::OutputFormat::Json);

    const OutputSink print = [](std::string_view text) { standard_output().write(text); };
    auto done = dispatch(cli->command, RunSettings{format, cli->profile, backend, typed, print}, definition);
    // Handed on as it stands: a long list's text is not copied on its way out.
    if (done) finish(*done);
    finish(records::outcome_of(done.error()));
}

}  // namespace vl::app
