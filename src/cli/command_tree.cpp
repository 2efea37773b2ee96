/*
 * Builds the command-line definition from the compile-time tables in command_table.h. Each leaf
 * struct's field descriptors become arguments, and each group's variant becomes a command with one
 * sub-command per alternative. The root gathers the top-level alternatives and adds two global
 * options. A field's member type picks its argument kind and value parser; the descriptor's flags
 * add short name, default, help and trailing shape. Each call builds a fresh tree from the tables;
 * no state is kept between calls.
 */
#include "cli/command_tree.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/output_format.h"

namespace vl::cli {

namespace {

using cmdline::Arg;
using cmdline::Command;
using cmdline::ValueParser;

// Reported by the root's version request; set on the root in cli_command.
constexpr std::string_view kVersion = "0.2.0";
constexpr std::string_view kAbout = "Forgiving-syntax CLI for Linear";
constexpr std::string_view kLongAbout =
    "A command-line program that wraps `lc` (linearctl/0.1.10) with a forgiving subcommand parser, alias "
    "registry, JSON-LD output, and replay log. v0.2.0 implements full `lc` subcommand parity plus "
    "vorrel-linear extensions.";

// A variant's name from its command word: "set-default" is SetDefault.
std::string variant_name(std::string_view word) {
    std::string out;
    // True at the first character, so the word's first letter is upper-cased as well as each
    // letter after a hyphen.
    bool start = true;
    for (char c : word) {
        // Hyphens are dropped and only mark the next letter; "a--b" gives "AB", and an empty word
        // gives an empty name.
        if (c == '-') {
            start = true;
            continue;
        }
        // Only lowercase ASCII letters are raised, so digits or capitals at a word start pass
        // through as they are; "set-default" becomes S, e, t, D, e, f, a, u, l, t, that is
        // "SetDefault".
        out += start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        start = false;
    }
    return out;
}

// Positional wins over type, so a positional bool field still becomes a positional argument; a
// named bool is a flag, and any other named field is an option taking a value.
template <class M>
Arg arg_of_kind(std::string id, bool positional) {
    if (positional) return Arg::positional(std::move(id));
    if constexpr (std::is_same_v<M, bool>) {
        return Arg::flag(std::move(id));
    } else {
        return Arg::option(std::move(id));
    }
}

// Everything about an argument that its field type settles: kind, value
// type and range, and whether it must be given.
template <class F>
Arg make_arg(const F& field) {
    using M = typename F::Member;
    // Kind first, then the settings that depend on the member type, then those that come from the
    // descriptor.
    Arg arg = arg_of_kind<M>(std::string(field.id), field.positional);
    if constexpr (std::is_same_v<M, TextList>) {
        // A positional list takes several words in one place; a named list is a repeatable option
        // whose occurrences are all collected.
        if (field.positional) {
            arg.multiple();
        } else {
            arg.repeated();
        }
        arg.required(field.required_list);
    } else if constexpr (std::is_same_v<M, std::string>) {
        // A text field is required exactly when it has no default; with a default the parser
        // always supplies it, so extraction never reports it missing.
        arg.required(field.default_value.empty());
    } else if constexpr (std::is_same_v<M, std::uint32_t>) {
        // The full uint32_t range, so the cast in extraction keeps every accepted value unchanged.
        arg.value_parser(ValueParser::integer(0, 4294967295));
    } else if constexpr (std::is_same_v<M, std::optional<std::uint8_t>>) {
        // 0..255 is exactly the range of std::uint8_t.
        arg.value_parser(ValueParser::integer(0, 255));
    } else if constexpr (std::is_same_v<M, std::optional<double>>) {
        arg.value_parser(ValueParser::float64());
    } else {
        // bool and OptText need nothing beyond their kind; any other member type stops the build
        // here rather than giving a shapeless argument.
        static_assert(std::is_same_v<M, bool> || std::is_same_v<M, OptText>,
                      "no argument shape for this field");
    }
    // A trailing argument takes the rest of the line, including words that begin with a hyphen.
    if (field.trailing) arg.trailing().allow_hyphen_values();
    // '\0' in the descriptor means the argument has no short name.
    if (field.short_name != '\0') arg.short_name(field.short_name);
    if (!field.value_name.empty()) arg.value_name(std::string(field.value_name));
    // A non-empty default is passed for any member type; for std::string it is also what made the
    // field optional above.
    if (!field.default_value.empty()) arg.default_value(std::string(field.default_value));
    if (!field.help.empty()) arg.help(std::string(field.help));
    return arg;
}

// A command that fills one struct: its group (when it has arguments), its
// arguments in field order and its about text.
template <class S>
Command leaf_command() {
    using L = table::Leaf<S>;
    // The command word comes from the table entry, not from the struct's type name.
    Command command{std::string(L::name)};
    std::apply(
        [&](const auto&... fields) {
            // A struct with no fields gets neither an argument group nor arguments; the group
            // lists every field id under the struct's variant name.
            if constexpr (sizeof...(fields) > 0) {
                command.group(variant_name(L::name), {std::string(fields.id)...});
                (command.arg(make_arg(fields)), ...);
            }
        },
        L::fields);
    // An empty about text leaves the command without one.
    if (!L::about.empty()) command.about(std::string(L::about));
    return command;
}

template <class Choice>
Command add_sub_commands(Command group) {
    // One sub-command per alternative, appended in variant index order, so a sub-command's
    // position matches its alternative's index.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (group.subcommand(leaf_command<std::variant_alternative_t<I, Choice>>()), ...);
    }
    (std::make_index_sequence<std::variant_size_v<Choice>>{});
    return group;
}

template <class Choice>
Command group_command() {
    using G = table::Group<Choice>;
    Command command{std::string(G::name)};
    // Only groups whose table entry sets arg_group get an empty argument group named after their
    // word.
    if (G::arg_group) command.group(variant_name(G::name), {});
    command = add_sub_commands<Choice>(std::move(command));
    // Set after the sub-commands are added: a group cannot be run without choosing one, and a bare
    // group word shows help.
    command.subcommand_required().help_when_bare().about(std::string(G::about));
    return command;
}

template <class T>
Command top_level_command() {
    // Group alternatives recurse into a command with sub-commands; the rest become leaf commands
    // with their own arguments.
    if constexpr (table::IsGroup<T>) {
        return group_command<T>();
    } else {
        return leaf_command<T>();
    }
}

}  // namespace

// These three wrappers expose the sub-command list of a single group, so a caller can add it to a
// group command it has configured itself.
Command add_issue_commands(Command issue) {
    return add_sub_commands<IssueCommands>(std::move(issue));
}

Command add_project_commands(Command project) {
    return add_sub_commands<ProjectCommands>(std::move(project));
}

Command add_attachment_commands(Command attachment) {
    return add_sub_commands<AttachmentCommands>(std::move(attachment));
}

Command add_top_level_commands(Command root) {
    // Top-level commands are appended in table::TopLevel's alternative order, which the index
    // comments on Commands and the extraction both rely on.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (root.subcommand(top_level_command<std::variant_alternative_t<I, table::TopLevel>>()), ...);
    }
    (std::make_index_sequence<std::variant_size_v<table::TopLevel>>{});
    return root;
}

Command cli_command() {
    // The root is named by kProgramName, not by the path the program was started under; the
    // display name is settled at parse time.
    Command root{std::string(kProgramName)};
    // The root's argument group lists the ids of the two global options added below.
    root.group("Cli", {"format", "profile"});
    // Sub-commands go in before the root's marks and options are set; the root's own settings
    // follow in one chain.
    root = add_top_level_commands(std::move(root));
    root.subcommand_required()
        .help_when_bare()
        .arg(Arg::option("format")
                 .global()
                 .value_parser(output_format_value_parser())
                 .help("Output format (overrides TTY auto-detection)"))
        .arg(Arg::option("profile").short_name('P').global().help("Profile name to use for the `lc` backend"))
        .version(std::string(kVersion))
        .about(std::string(kAbout))
        .long_about(std::string(kLongAbout));
    return root;
}

}  // namespace vl::cli
