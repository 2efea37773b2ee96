/*
 * Turns the parser's matches into the typed model of commands.h by walking the same tables that
 * command_tree.cpp builds from. At each group it picks the alternative whose command word equals
 * the matched sub-command's name, recurses into groups, and fills leaf structs field by field
 * through member pointers. Where the table's shape type differs from the model (the top level and
 * the shell), the shape is converted by variant index. parse_cli runs the whole path: it strips
 * the program path, parses, extracts, and then attaches the two global options.
 */
#include "cli/extract.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "cli/command_table.h"
#include "cli/command_tree.h"
#include "cli/output_format.h"

namespace vl::cli {

namespace {

using cmdline::Matches;

ExtractError missing_subcommand() {
    return {ExtractError::Kind::MissingSubcommand, "a subcommand is required but one was not provided"};
}

ExtractError unrecognized_subcommand(std::string_view name) {
    return {ExtractError::Kind::UnrecognizedSubcommand,
            "the subcommand '" + std::string(name) + "' wasn't recognized"};
}

ExtractError missing_argument(std::string_view id) {
    return {ExtractError::Kind::MissingArgument,
            "the following required argument was not provided: " + std::string(id)};
}

// Fills one field from the argument of the same id. Only a required text
// or a defaulted number can be missing; lists are empty and flags false.
template <class S, class F>
std::optional<ExtractError> read_field(const Matches& matches, const F& field, S& out) {
    using M = typename F::Member;
    // The descriptor's pointer-to-member picks which field of out this argument fills.
    M& target = out.*(field.member);
    if constexpr (std::is_same_v<M, std::string>) {
        auto text = matches.get_one(field.id);
        // Reached only when the parser had no value and no default; the error names the argument
        // id.
        if (!text) return missing_argument(field.id);
        target = std::move(*text);
    } else if constexpr (std::is_same_v<M, OptText>) {
        target = matches.get_one(field.id);
    } else if constexpr (std::is_same_v<M, TextList>) {
        target = matches.get_many(field.id);
    } else if constexpr (std::is_same_v<M, bool>) {
        target = matches.get_flag(field.id);
    } else if constexpr (std::is_same_v<M, std::uint32_t>) {
        auto number = matches.get_integer(field.id);
        if (!number) return missing_argument(field.id);
        // The parser limited the value to 0..4294967295, so the cast keeps it unchanged.
        target = static_cast<std::uint32_t>(*number);
    } else if constexpr (std::is_same_v<M, std::optional<std::uint8_t>>) {
        // When absent, the field keeps its nullopt from the value-initialized struct.
        if (auto number = matches.get_integer(field.id)) target = static_cast<std::uint8_t>(*number);
    } else if constexpr (std::is_same_v<M, std::optional<double>>) {
        target = matches.get_float(field.id);
    } else {
        // !sizeof(M) depends on M, so the assertion fires only when an unsupported type is
        // actually instantiated.
        static_assert(!sizeof(M), "no extraction for this field type");
    }
    return std::nullopt;
}

// A struct from its command's parse result, fields in declaration order; the
// first missing field ends the extraction.
template <class S>
Extracted<S> struct_from_matches(const Matches& matches) {
    // Value-initialized, so optionals start as nullopt and default member initializers apply until
    // each field is read.
    S out{};
    std::optional<ExtractError> error;
    std::apply(
        [&](const auto&... fields) { (void)((error = read_field(matches, fields, out), !error) && ...); },
        table::Leaf<S>::fields);
    if (error) return std::unexpected(std::move(*error));
    return out;
}

template <class T>
Extracted<T> value_from_matches(const Matches& matches);

// A sub-command choice: the chosen word, compared exactly, selects the
// alternative whose command bears it.
template <class Choice>
Extracted<Choice> choice_from_matches(const Matches& matches) {
    auto sub = matches.subcommand();
    // No sub-command word was matched at this level.
    if (!sub) return std::unexpected(missing_subcommand());
    std::optional<Extracted<Choice>> result;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (([&] {
             using Alt = std::variant_alternative_t<I, Choice>;
             // An exact comparison with the table's command word; any other spelling falls through
             // to the next alternative.
             if (sub->name != table::command_name<Alt>()) return false;
             auto value = value_from_matches<Alt>(sub->matches);
             if (value) {
                 // Built by index, so the alternative is kept even where two alternatives could
                 // hold the same type.
                 result.emplace(Choice(std::in_place_index<I>, std::move(*value)));
             } else {
                 result.emplace(std::unexpect, std::move(value.error()));
             }
             // True once the name matched, even on failure, so the || fold stops and the first
             // error is the one reported.
             return true;
         }()) ||
         ...);
    }
    (std::make_index_sequence<std::variant_size_v<Choice>>{});
    // The name matched none of this group's alternatives.
    if (!result) return std::unexpected(unrecognized_subcommand(sub->name));
    return std::move(*result);
}

template <class T>
Extracted<T> value_from_matches(const Matches& matches) {
    if constexpr (table::IsGroup<T>) {
        return choice_from_matches<T>(matches);
    } else {
        return struct_from_matches<T>(matches);
    }
}

// The command-line shape of a choice into its model type, alternative by
// alternative; the two share their order. Only the shell differs: the model
// keeps it as a plain enum.
template <class Model, class Shape>
Model model_of(Shape shape) {
    if constexpr (std::is_same_v<Model, Shape>) {
        return shape;
    } else if constexpr (std::is_enum_v<Model>) {
        // An enum model takes the shape's index as its value, so with the Shell order Bash, Zsh,
        // Fish, index 1 becomes Shell::Zsh; the shape's order must match the enum's.
        return static_cast<Model>(shape.index());
    } else {
        std::optional<Model> out;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (void)((shape.index() == I &&
                    (out.emplace(std::in_place_index<I>, model_of<std::variant_alternative_t<I, Model>>(
                                                             std::get<I>(std::move(shape)))),
                     true)) ||
                   ...);
        }
        (std::make_index_sequence<std::variant_size_v<Shape>>{});
        return std::move(*out);
    }
}

template <class Model, class Shape = Model>
Extracted<Model> model_from_matches(const Matches& matches) {
    // Shape defaults to Model, and for those groups model_of simply passes the value through.
    auto shape = choice_from_matches<Shape>(matches);
    if (!shape) return std::unexpected(std::move(shape.error()));
    return model_of<Model>(std::move(*shape));
}

}  // namespace

Extracted<Commands> commands_from_matches(const Matches& root) {
    // The top level is extracted in the table's shape and then converted into Commands by index.
    return model_from_matches<Commands, table::TopLevel>(root);
}

Extracted<IssueCommands> issue_commands_from_matches(const Matches& issue) {
    return model_from_matches<IssueCommands>(issue);
}
Extracted<AliasCommands> alias_commands_from_matches(const Matches& alias) {
    return model_from_matches<AliasCommands>(alias);
}
Extracted<LearnCommands> learn_commands_from_matches(const Matches& learn) {
    return model_from_matches<LearnCommands>(learn);
}
Extracted<DoctorCommands> doctor_commands_from_matches(const Matches& doctor) {
    return model_from_matches<DoctorCommands>(doctor);
}
Extracted<ReplayCommands> replay_commands_from_matches(const Matches& replay) {
    return model_from_matches<ReplayCommands>(replay);
}
Extracted<StatusCommands> status_commands_from_matches(const Matches& status) {
    return model_from_matches<StatusCommands>(status);
}
Extracted<ContextCommands> context_commands_from_matches(const Matches& context) {
    return model_from_matches<ContextCommands>(context);
}
Extracted<ExplainCommands> explain_commands_from_matches(const Matches& explain) {
    return model_from_matches<ExplainCommands>(explain);
}
Extracted<ProfileCommands> profile_commands_from_matches(const Matches& profile) {
    return model_from_matches<ProfileCommands>(profile);
}
Extracted<Shell> shell_from_matches(const Matches& completions) {
    // The completions command's choice is extracted as its table shape and mapped by index onto
    // the Shell enum.
    return model_from_matches<Shell, table::ShellChoice>(completions);
}

std::expected<Cli, cmdline::ExitRequest> parse_cli(const cmdline::Command& definition,
                                                   std::vector<std::string> words,
                                                   cmdline::ParseOptions options) {
    // words[0] is taken as the program path and the rest goes to the parser; empty words give an
    // empty path and an empty line.
    std::span<const std::string> rest(words);
    std::string_view path;
    if (!rest.empty()) {
        path = rest.front();
        rest = rest.subspan(1);
    }
    // Help and error texts use a name derived from the path, falling back to kProgramName.
    options.display_name = cmdline::display_program_name(path, kProgramName);

    auto matches = cmdline::parse(definition, rest, options);
    // Whatever the parser asks for instead of a result is passed up unchanged.
    if (!matches) return std::unexpected(std::move(matches.error()));

    auto command = commands_from_matches(*matches);
    if (!command) {
        // Reported under the root's own name, as for any error the program
        // raises after the parse.
        cmdline::ParseOptions plain = options;
        // A cleared display name makes the message use the root's own name rather than the one the
        // program was started under.
        plain.display_name.clear();
        return std::unexpected(cmdline::message_error(definition, command.error().message, plain));
    }

    // format is filled separately below because the parser holds it as a position among its
    // choices.
    Cli cli{std::move(*command), std::nullopt, matches->get_one("profile")};
    // get_index returns the chosen value's position in output_format_value_parser's choices, and
    // output_format_at maps that position to the enum.
    if (auto position = matches->get_index("format")) cli.format = output_format_at(*position);
    return cli;
}

std::expected<Cli, cmdline::ExitRequest> parse_cli(std::vector<std::string> words,
                                                   cmdline::ParseOptions options) {
    // A fresh definition is built for each call; the other overload accepts one built once by the
    // caller.
    return parse_cli(cli_command(), std::move(words), std::move(options));
}

}  // namespace vl::cli
