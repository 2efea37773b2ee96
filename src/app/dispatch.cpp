#include "app/dispatch.h"

#include <cerrno>
#include <new>
#include <type_traits>
#include <variant>

#include "app/alias_command.h"
#include "app/handlers.h"
#include "app/init_profile.h"
#include "app/version.h"
#include "cli/completions.h"
#include "render/context_dump.h"
#include "unitext/text.h"

namespace vl::app {

namespace {

constexpr std::string_view kNotImplemented = "error: subcommand not yet implemented";

// What each command is run with: the run's settings, and the command tree
// the words were parsed against, which the version and the completion
// scripts are printed from rather than built again.
struct Run : RunSettings {
    const cmdline::Command& definition;
};

template <class T, class... Ts>
concept OneOf = (std::is_same_v<T, Ts> || ...);

// Declared so that their words parse and their help shows, but carried out
// by nothing.
template <class C>
concept NotYetImplemented = OneOf<C, cli::ReplayCommands, cli::ExplainCommands, cli::LearnCommands>;

// One overload a command: the dispatch table, read by std::visit.
template <NotYetImplemented C>
DispatchResult run(const C&, const Run&) {
    return records::refusal(records::exit_status::kUsage, std::string(kNotImplemented));
}

// The commands that talk to Linear, each to its group's handler.
template <class C>
requires requires(const C& command, const Run& settings) {
    handle(command, settings);
}
DispatchResult run(const C& command, const Run& settings) {
    return handle(command, settings);
}

DispatchResult run(const cli::Init& init, const Run&) {
    // init has its own --profile; the run's global one is not its business.
    return cmd_init(init.profile, init.api_key);
}

DispatchResult run(const cli::ProfileCommands& command, const Run&) {
    return cmd_profile(command);
}

DispatchResult run(const cli::AliasCommands& command, const Run&) {
    return cmd_alias(command);
}

// The generator's bytes with every ill-formed stretch as U+FFFD, and
// nothing added: the script ends as it was generated.
DispatchResult run(const cli::Shell& shell, const Run& settings) {
    const std::string script = cli::generate_completions(shell, settings.definition);
    return CommandOutput{unitext::to_valid_utf8(script)};
}

DispatchResult run(const cli::ContextCommands& command, const Run&) {
    const auto& dump = std::get<cli::ContextDump>(command);
    std::optional<std::string> context = render::context_dump(dump.kind);
    if (!context) {
        return records::refusal(records::exit_status::kUsage,
                                "error: unknown resource kind '" + dump.kind + "' (try: issue, comment)");
    }
    return CommandOutput{std::move(*context)};
}

DispatchResult run(const cli::Version&, const Run& settings) {
    return CommandOutput{version_output(settings.definition)};
}

}  // namespace

DispatchResult dispatch(const cli::Commands& command, const RunSettings& run_settings,
                        const cmdline::Command& definition) {
    const Run settings{run_settings, definition};
    // What a command is given to lay out may be more than memory holds (an
    // answer's text is the size its sender chose): that ends the command
    // with the system's error, as any other failure does, not the process.
    try {
        return std::visit([&](const auto& chosen) { return run(chosen, settings); }, command);
    } catch (const std::bad_alloc&) {
        return std::unexpected(records::Io::from_errno(ENOMEM));
    }
}

}  // namespace vl::app
