/*
 * Builds the text of one command level's help screen, its usage line and its usage errors, styling
 * names and headings through Style when styling is on. help_screen writes the about text and the
 * usage line from usage_line, then the Commands, Arguments and Options sections through
 * write_section; each row there is an Entry made by option_entry or positional_entry. The help and
 * version flags are added here as rows and never read from the definition. options_of and
 * globals_for decide which options a level shows: its own non-positional arguments, then the
 * globals passed down. error_text calls usage_line too, so an error shows the same usage as help
 * does.
 */
#include "cmdline/render.h"

#include <algorithm>
#include <cctype>

#include "unitext/join.h"

namespace cmdline {

namespace {

using unitext::join;

// kIndent starts every row; kLongIndent starts help text placed on the lines under its name in the
// long layout.
constexpr std::string_view kIndent = "  ";
constexpr std::string_view kLongIndent = "          ";

// Long help differs from short help only when a long about is set; both the about text chosen and
// the help flag's hint depend on this.
bool has_long_text(const Command& command) {
    return !command.get_long_about().empty();
}

// What help says after an argument's own text: its default and its values.
std::string spec_values(const Arg& arg) {
    std::vector<std::string> parts;
    // The default and the possible values are shown only for arguments that take a value. Example:
    // default "auto" and values a, b give "[default: auto] [possible values: a, b]".
    if (arg.has_default() && arg.takes_value()) parts.push_back("[default: " + arg.get_default() + "]");
    const auto& values = arg.get_value_parser().possible_values();
    if (!values.empty() && arg.takes_value())
        parts.push_back("[possible values: " + join(values, ", ") + "]");
    return join(parts, " ");
}

// write_section measures width from plain, since styling adds characters that take no room on
// screen.
struct Entry {
    std::string plain;   // the name column, unstyled, for alignment
    std::string styled;  // the same, styled for a terminal
    std::string text;    // help text, possibly several lines
};

Entry option_entry(const Arg& arg, const Style& style, std::string help, HelpKind kind) {
    std::string name;
    std::string styled;
    // A short name of '\0' means there is none.
    const std::string short_form = arg.get_short() != '\0' ? std::string("-") + arg.get_short() : "";
    const std::string long_form = arg.get_long().empty() ? "" : "--" + arg.get_long();
    if (!short_form.empty() && !long_form.empty()) {
        name = short_form + ", " + long_form;
        styled = style.literal(short_form) + ", " + style.literal(long_form);
    } else if (!long_form.empty()) {
        // Four spaces take the room of "-x, ", so a long-only name lines up with the long part of
        // names that have both forms, e.g. "    --quiet" under "-v, --verbose".
        name = "    " + long_form;
        styled = "    " + style.literal(long_form);
    } else {
        name = short_form;
        styled = style.literal(short_form);
    }
    if (arg.takes_value()) {
        name += " <" + arg.get_value_name() + ">";
        styled += " <" + arg.get_value_name() + ">";
    }
    const std::string spec = spec_values(arg);
    if (!spec.empty()) {
        if (help.empty()) {
            help = spec;
        } else {
            // In long help the spec becomes its own paragraph, because write_section turns each
            // newline into a line and "\n\n" into a blank one; in short help it follows after a
            // space.
            help += (kind == HelpKind::Long ? "\n\n" : " ") + spec;
        }
    }
    return {std::move(name), std::move(styled), std::move(help)};
}

Entry positional_entry(const Arg& arg, const Style& style, HelpKind kind) {
    // A required positional shows as <NAME> and an optional one as [NAME], with "..." for
    // Multiple, e.g. "[FILE]...", the same form usage_line gives.
    std::string name =
        (arg.is_required() ? "<" : "[") + arg.get_value_name() + (arg.is_required() ? ">" : "]");
    if (arg.get_kind() == ArgKind::Multiple) name += "...";
    std::string help = arg.get_help();
    const std::string spec = spec_values(arg);
    // No separator is added when the argument has no help text, so the spec then stands alone.
    if (!spec.empty()) help += (help.empty() ? "" : kind == HelpKind::Long ? "\n\n" : " ") + spec;
    return {name, style.literal(name), std::move(help)};
}

// The help and version flags, which every command (version: the one that
// has a version) answers to without declaring them.
Arg builtin_help_flag(const Command& command, HelpKind kind) {
    // The hint points to the other form only when the command has a long about, since otherwise
    // both forms print the same.
    std::string text = "Print help";
    if (has_long_text(command)) {
        text += kind == HelpKind::Long ? " (see a summary with '-h')" : " (see more with '--help')";
    }
    return Arg::flag("help").short_name('h').help(std::move(text));
}

// Two-column layout: names padded to the widest, two spaces, the text. The
// long form puts the text on the lines below and a blank line between.
void write_section(std::string& out, std::string_view heading, const std::vector<Entry>& entries,
                   bool next_line, const Style& style) {
    // An empty section writes nothing, not even its heading.
    if (entries.empty()) return;
    out.append("\n").append(style.header(std::string(heading) + ":")).append("\n");
    std::size_t width = 0;
    for (const Entry& e : entries) width = std::max(width, e.plain.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (next_line && i > 0) out += "\n";
        out += std::string(kIndent) + e.styled;
        if (e.text.empty()) {
            out += "\n";
            continue;
        }
        if (next_line) {
            std::size_t start = 0;
            // The `<=` makes the loop also write the last segment after the final newline (the
            // whole text when there is none): find gives npos, clamped to the size, and start
            // becomes size + 1. Example "a\n\nb" gives the lines "a", "" and "b", the empty one
            // with no indent.
            while (start <= e.text.size()) {
                const std::size_t end = std::min(e.text.find('\n', start), e.text.size());
                const std::string_view line = std::string_view(e.text).substr(start, end - start);
                out += "\n";
                if (!line.empty()) out += std::string(kLongIndent) + std::string(line);
                start = end + 1;
            }
            out += "\n";
        } else {
            // Names are padded to the widest plain name plus two spaces: with widths 5 and 13, the
            // first gets 10 spaces.
            out += std::string(width - e.plain.size() + 2, ' ') + e.text + "\n";
        }
    }
}

// An argument with a short name sorts by that letter in lower case followed by '0' for lower or
// '1' for upper, so -v comes before -V and both before -w; one without a short name sorts by its
// long name.
std::string sort_key(const Arg& arg) {
    const char s = arg.get_short();
    if (s == '\0') return arg.get_long();
    const bool upper = std::isupper(static_cast<unsigned char>(s)) != 0;
    return {static_cast<char>(std::tolower(static_cast<unsigned char>(s))), upper ? '1' : '0'};
}

}  // namespace

// The parent's own globals are taken before those it received, and an id that the sub-command
// declares, or that is already taken, is skipped; so at each level the nearest declaration of an
// id wins.
std::vector<const Arg*> globals_for(const Level& parent, const Command& sub) {
    std::vector<const Arg*> out;
    auto add = [&](const Arg* arg) {
        if (sub.find_arg(arg->get_id()) != nullptr) return;
        for (const Arg* a : out) {
            if (a->get_id() == arg->get_id()) return;
        }
        out.push_back(arg);
    };
    for (const Arg& a : parent.command->get_args()) {
        if (a.is_global()) add(&a);
    }
    for (const Arg* a : parent.globals) add(a);
    return out;
}

std::vector<const Arg*> options_of(const Level& level) {
    std::vector<const Arg*> out;
    for (const Arg& a : level.command->get_args()) {
        if (!a.is_positional()) out.push_back(&a);
    }
    out.insert(out.end(), level.globals.begin(), level.globals.end());
    return out;
}

std::string usage_line(const Level& level, const Style& style) {
    const Command& command = *level.command;
    // The line starts with the level's path, e.g. "tool issue list".
    std::string out = style.literal(level.path);
    const std::vector<const Arg*> options = options_of(level);
    // "[OPTIONS]" appears once if any option is optional, while each required option is written
    // out through display().
    if (std::any_of(options.begin(), options.end(), [](const Arg* a) { return !a->is_required(); })) {
        out += " [OPTIONS]";
    }
    for (const Arg* a : options) {
        if (a->is_required()) out.append(" ").append(a->display());
    }
    for (const Arg& a : command.get_args()) {
        if (!a.is_positional()) continue;
        out += a.is_required() ? " <" : " [";
        out += a.get_value_name() + (a.is_required() ? ">" : "]");
        if (a.get_kind() == ArgKind::Multiple) out += "...";
    }
    // The word "COMMAND" is written as <COMMAND> when a sub-command is required, else as
    // [COMMAND].
    if (command.has_subcommands()) out += command.is_subcommand_required() ? " <COMMAND>" : " [COMMAND]";
    return out;
}

std::string help_screen(const Level& level, HelpKind kind, const Style& style) {
    const Command& command = *level.command;
    std::string out;
    // The long about is used only for long help and only when one is set; otherwise the short
    // about.
    const std::string& about =
        kind == HelpKind::Long && has_long_text(command) ? command.get_long_about() : command.get_about();
    if (!about.empty()) out += about + "\n\n";
    out += style.header("Usage:") + " " + usage_line(level, style) + "\n";

    std::vector<Entry> commands;
    for (const Command& sub : command.get_subcommands()) {
        commands.push_back({sub.get_name(), style.literal(sub.get_name()), sub.get_about()});
    }
    // A built-in help command is listed after the declared ones whenever there are sub-commands
    // and none of them is named "help".
    if (command.has_subcommands() && command.find_subcommand("help") == nullptr) {
        const Command& help = help_subcommand();
        commands.push_back({help.get_name(), style.literal(help.get_name()), help.get_about()});
    }
    write_section(out, "Commands", commands, false, style);

    std::vector<Entry> positionals;
    for (const Arg& a : command.get_args()) {
        if (a.is_positional()) positionals.push_back(positional_entry(a, style, kind));
    }
    // Arguments and Options use the next-line layout only in long help; Commands are always two
    // columns.
    write_section(out, "Arguments", positionals, kind == HelpKind::Long, style);

    std::vector<const Arg*> options = options_of(level);
    // Display order ranks first, then sort_key; being stable, the sort keeps equal keys in lookup
    // order, own options before globals.
    std::stable_sort(options.begin(), options.end(), [](const Arg* x, const Arg* y) {
        if (x->get_display_order() != y->get_display_order())
            return x->get_display_order() < y->get_display_order();
        return sort_key(*x) < sort_key(*y);
    });
    std::vector<Entry> option_entries;
    for (const Arg* a : options) option_entries.push_back(option_entry(*a, style, a->get_help(), kind));
    // `help` itself answers no help flag: its words are all command names.
    if (&command != &help_subcommand()) {
        // The help and version flags are added after sorting, so they always end the list, help
        // before version.
        const Arg help = builtin_help_flag(command, kind);
        option_entries.push_back(option_entry(help, style, help.get_help(), kind));
    }
    // The version flag is shown only for a command that has a version.
    if (!command.get_version().empty()) {
        const Arg version = Arg::flag("version").short_name('V').help("Print version");
        option_entries.push_back(option_entry(version, style, version.get_help(), kind));
    }
    write_section(out, "Options", option_entries, kind == HelpKind::Long, style);
    return out;
}

std::string error_text(const UsageError& error, const Level& level, const Style& style) {
    // The layout is the error line, an optional bracketed list, a blank line and the tips, a blank
    // line and the usage, then a blank line and the pointer to --help.
    std::string out = style.error("error:");
    out.append(" ").append(error.message).append("\n");
    // The list is written only when it has a name, e.g. "  [possible values: a, b]".
    if (!error.list_name.empty()) {
        out.append("  [").append(error.list_name).append(": ").append(join(error.list, ", ")).append("]\n");
    }
    for (std::size_t i = 0; i < error.tips.size(); ++i) {
        // A single blank line separates the tips from what comes above them.
        if (i == 0) out.append("\n");
        out.append("  ").append(style.tip("tip:")).append(" ").append(error.tips[i]).append("\n");
    }
    if (error.show_usage) {
        out.append("\n")
            .append(style.header("Usage:"))
            .append(" ")
            .append(usage_line(level, style))
            .append("\n");
    }
    out.append("\nFor more information, try '").append(style.literal("--help")).append("'.\n");
    return out;
}

}  // namespace cmdline
