/*
 * Generates bash, zsh and fish completion scripts from one command definition. completion_script
 * first flattens the tree into a list of Node records, one per command level in depth-first order.
 * Each node holds its path, the options accepted there, its positionals when it has no
 * sub-commands, and its sub-commands with `help` appended; a further chain of in_help nodes
 * mirrors the tree under each `help` word. Each writer walks that same list and emits text only,
 * quoting names for its shell.
 */
#include "cmdline/completions.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <utility>
#include <vector>

#include "cmdline/render.h"
#include "unitext/join.h"

namespace cmdline {

namespace {

using unitext::join;

// ---- The tree as every shell needs it ---------------------------------------
// Each command level becomes one node with everything it accepts spelled
// out, globals and the built-in flags included, so that the three writers
// below never have to know the parser's rules.

struct Option {
    char short_letter = '\0';
    std::string long_name;
    std::string help;
    std::string value_name;
    // The value parser's fixed choices. It stays empty for free text or when nothing is taken, and
    // each writer then falls back to its shell's default or file completion.
    std::vector<std::string> values;
    bool takes_value = false;
    // Lets zsh accept the option any number of times ("*" in place of the exclusion list).
    bool repeated = false;
};

struct Positional {
    std::string value_name;
    std::vector<std::string> values;
    bool required = false;
    // Makes zsh complete this positional at every remaining position ("*:").
    bool multiple = false;
};

struct Sub {
    std::string name;
    std::string about;
};

struct Node {
    std::vector<std::string> path;  // command names below the root
    std::vector<Option> options;
    std::vector<Positional> positionals;
    std::vector<Sub> subs;
    bool in_help = false;  // the command path after a `help` word: names only
};

// Choices are copied only when the argument takes a value, so a flag offers no values even if its
// parser lists some.
Option option_of(const Arg& arg) {
    Option out;
    out.short_letter = arg.get_short();
    out.long_name = arg.get_long();
    out.help = arg.get_help();
    out.value_name = arg.get_value_name();
    out.takes_value = arg.takes_value();
    out.repeated = arg.get_kind() == ArgKind::Repeated;
    if (out.takes_value) out.values = arg.get_value_parser().possible_values();
    return out;
}

// The help and version flags that the parser adds to a level.
Option builtin_flag(char letter, std::string name, std::string help) {
    // Built-in flags take no value and never repeat, so Option's defaults are left as they stand.
    Option out;
    out.short_letter = letter;
    out.long_name = std::move(name);
    out.help = std::move(help);
    return out;
}

// The sub-commands a level offers: its own, then `help` where the parser
// answers to it.
std::vector<Sub> subs_of(const Command& command, bool with_help) {
    std::vector<Sub> out;
    // `help` is appended only at levels with sub-commands that define no `help` of their own. A
    // program's own `help` is kept as an ordinary sub-command, and no second one is added.
    for (const Command& sub : command.get_subcommands()) out.push_back({sub.get_name(), sub.get_about()});
    if (with_help && command.has_subcommands() && command.find_subcommand("help") == nullptr) {
        out.push_back({help_subcommand().get_name(), help_subcommand().get_about()});
    }
    return out;
}

// `help` takes a path of sub-command names and no options: its nodes mirror
// the tree below the command it belongs to.
void add_help_nodes(const Command& target, std::vector<std::string> path, std::vector<Node>& out) {
    // Help nodes list the target's sub-commands without another `help`. For a root with `list` and
    // `get` the nodes are "help", "help list" and "help get"; path is passed by value, so the push
    // and pop here leave the caller's copy intact.
    Node node;
    node.path = path;
    node.in_help = true;
    node.subs = subs_of(target, false);
    out.push_back(std::move(node));
    for (const Command& sub : target.get_subcommands()) {
        path.push_back(sub.get_name());
        add_help_nodes(sub, path, out);
        path.pop_back();
    }
}

void add_nodes(const Level& level, std::vector<std::string> path, std::vector<Node>& out) {
    const Command& command = *level.command;
    Node node;
    node.path = path;
    // Options come first, then -h/--help and, only when a version is set, -V/--version; every
    // writer keeps this order.
    for (const Arg* arg : options_of(level)) node.options.push_back(option_of(*arg));
    node.options.push_back(builtin_flag('h', "help", "Print help"));
    if (!command.get_version().empty()) node.options.push_back(builtin_flag('V', "version", "Print version"));
    // A level with sub-commands reads every plain word as one of them.
    if (!command.has_subcommands()) {
        for (const Arg& arg : command.get_args()) {
            if (!arg.is_positional()) continue;
            node.positionals.push_back({arg.get_value_name(), arg.get_value_parser().possible_values(),
                                        arg.is_required(), arg.get_kind() == ArgKind::Multiple});
        }
    }
    node.subs = subs_of(command, true);
    out.push_back(std::move(node));

    // Each child gets its own Level: globals_for gives what the parent passes down, and the Level
    // path is the space-joined name chain, e.g. "tool list". The Node path leaves out the root
    // name.
    for (const Command& sub : command.get_subcommands()) {
        path.push_back(sub.get_name());
        add_nodes(Level{&sub, globals_for(level, sub), level.path + " " + sub.get_name()}, path, out);
        path.pop_back();
    }
    // Uses the same condition as subs_of, so a level lists `help` exactly when help nodes exist
    // for it; these nodes follow all of its real sub-commands.
    if (command.has_subcommands() && command.find_subcommand("help") == nullptr) {
        path.push_back(help_subcommand().get_name());
        add_help_nodes(command, path, out);
    }
}

std::vector<Node> flatten(const Command& root) {
    std::vector<Node> nodes;
    // The root node's path is empty. The writers read that as the root level: bash key "", zsh
    // function "_prog" and fish's __fish_use_subcommand.
    add_nodes(Level{&root, {}, root.get_name()}, {}, nodes);
    return nodes;
}

// Room for a whole script of a program-sized tree, so that it is not copied
// over and over as it grows.
constexpr std::size_t kScriptReserve = 1 << 17;

// ---- Shared text helpers ------------------------------------------------------

// A POSIX shell word in single quotes (bash and zsh read it alike).
std::string sh_quote(std::string_view text) {
    // A quote closes the string, is added escaped, and the string reopens: it's becomes 'it'\''s'.
    // Every other byte, newline included, is literal inside single quotes.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// A name as a shell word: as it stands when it is plain, else quoted.
std::string sh_word(std::string_view name) {
    // An empty name is quoted to '' so the word is not lost; "a.b-c" stays plain. The unsigned
    // char cast keeps isalnum defined for bytes above 127, which the C locale counts as
    // non-alphanumeric, so such names get quoted.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.' ||
               c == '+';
    });
    return plain ? std::string(name) : sh_quote(name);
}

// `text` with a backslash before each of the `specials`.
std::string backslashed(std::string_view text, std::string_view specials) {
    std::string out;
    for (char c : text) {
        if (specials.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// The words an option can be written as on its own: "-t", "--team".
std::vector<std::string> option_words(const Option& option) {
    // The long form comes first, then the short form; an option with neither yields no words.
    std::vector<std::string> out;
    if (!option.long_name.empty()) out.push_back("--" + option.long_name);
    if (option.short_letter != '\0') out.push_back(std::string("-") + option.short_letter);
    return out;
}

std::vector<std::string> sub_names(const Node& node) {
    std::vector<std::string> out;
    for (const Sub& sub : node.subs) out.push_back(sub.name);
    return out;
}

// ---- bash -------------------------------------------------------------------
// The function walks the words before the cursor through the tree, skipping
// each option's value, so that a value that happens to spell a command name
// never moves it to the wrong level.

std::string bash_key(const Node& node) {
    // The space-joined path is the bash state key: "" at the root, "list" for `tool list`. Case
    // patterns put it before the bar, as in "$cmd|$word".
    return join(node.path, " ");
}

// Each alternative is single-quoted so names with glob characters match literally in case.
std::string bash_case_label(const std::vector<std::string>& patterns) {
    std::string out;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (i > 0) out += "|";
        out += sh_quote(patterns[i]);
    }
    return out;
}

// What a level offers when no option value is being completed.
std::string bash_words(const Node& node) {
    std::vector<std::string> options;
    for (const Option& option : node.options) {
        for (std::string& word : option_words(option)) options.push_back(std::move(word));
    }
    if (!node.subs.empty()) {
        // Help nodes offer only sub-command names; a help leaf returns before compgen, leaving
        // COMPREPLY empty.
        if (node.in_help) return "            words=" + sh_quote(join(sub_names(node), " ")) + "\n";
        // A word starting with '-' gets the level's options; any other word gets its sub-command
        // names.
        return "            if [[ $cur == -* ]]; then words=" + sh_quote(join(options, " ")) +
               "; else words=" + sh_quote(join(sub_names(node), " ")) + "; fi\n";
    }
    if (node.in_help) return "            return 0\n";
    std::vector<std::string> values;
    for (const Positional& p : node.positionals)
        values.insert(values.end(), p.values.begin(), p.values.end());
    if (node.positionals.empty()) return "            words=" + sh_quote(join(options, " ")) + "\n";
    // Free positional values fall back to the shell's own completion.
    return "            if [[ $cur == -* ]]; then words=" + sh_quote(join(options, " ")) +
           "; else words=" + sh_quote(join(values, " ")) + "; [[ -z $words ]] && return 0; fi\n";
}

std::string bash_script(const std::vector<Node>& nodes, std::string_view program) {
    const std::string function = "_" + std::string(program);
    std::string out;
    out.reserve(kScriptReserve);
    out += function + "() {\n";
    // cmd is the space-joined path reached so far, skip marks that the previous word was an option
    // taking a value, and opt remembers which option that was.
    out += "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" cmd='' word='' opt='' words='' i skip=0\n";
    out += "    COMPREPLY=()\n";
    out += "    for ((i = 1; i < COMP_CWORD; i++)); do\n";
    out += "        word=\"${COMP_WORDS[i]}\"\n";
    out += "        if ((skip)); then\n";
    out += "            # --opt=value split at '=' by COMP_WORDBREAKS: the value is still to come\n";
    out += "            [[ $word == = ]] || skip=0\n";
    out += "            continue\n";
    out += "        fi\n";
    // Nothing is completed after a "--".
    out += "        [[ $word == -- ]] && return 0\n";
    out += "        case \"$cmd|$word\" in\n";
    // For each node, a sub-command word moves cmd one level down (at the root, pattern '|list'
    // sets cmd='list'), and each spelling of a valued option sets skip. Words matching no pattern
    // leave cmd as it is.
    for (const Node& node : nodes) {
        const std::string key = bash_key(node);
        for (const Sub& sub : node.subs) {
            std::vector<std::string> path = node.path;
            path.push_back(sub.name);
            out += "            " + bash_case_label({key + "|" + sub.name}) +
                   ") cmd=" + sh_quote(join(path, " ")) + " ;;\n";
        }
        std::vector<std::string> valued;
        for (const Option& option : node.options) {
            if (!option.takes_value) continue;
            for (const std::string& word : option_words(option)) valued.push_back(key + "|" + word);
        }
        if (!valued.empty()) out += "            " + bash_case_label(valued) + ") skip=1; opt=\"$word\" ;;\n";
    }
    out += "        esac\n";
    out += "    done\n";
    out += "    if ((skip)); then\n";
    // A cursor on the lone "=" means no value has been typed yet, so cur is cleared to let every
    // choice match.
    out += "        [[ $cur == = ]] && cur=''\n";
    out += "        case \"$cmd|$opt\" in\n";
    for (const Node& node : nodes) {
        for (const Option& option : node.options) {
            // Options with free values get no case here and fall to *), which returns with no
            // replies.
            if (!option.takes_value || option.values.empty()) continue;
            std::vector<std::string> patterns;
            for (const std::string& word : option_words(option))
                patterns.push_back(bash_key(node) + "|" + word);
            out += "            " + bash_case_label(patterns) +
                   ") words=" + sh_quote(join(option.values, " ")) + " ;;\n";
        }
    }
    out += "            *) return 0 ;;\n";
    out += "        esac\n";
    out += "    else\n";
    out += "        case \"$cmd\" in\n";
    // Otherwise cmd selects the level's words; a cmd matching no key leaves words empty.
    for (const Node& node : nodes) {
        out += "        " + sh_quote(bash_key(node)) + ")\n" + bash_words(node) + "            ;;\n";
    }
    out += "        esac\n";
    out += "    fi\n";
    // compgen filters words by the prefix in cur, and reading line by line keeps each candidate as
    // one element.
    out +=
        "    while IFS= read -r word; do COMPREPLY+=(\"$word\"); done < <(compgen -W \"$words\" -- "
        "\"$cur\")\n";
    out += "    return 0\n";
    out += "}\n\n";
    const std::string name = sh_word(program);
    // nosort exists only from bash 4.4 on, so older shells register without it. With nosort,
    // candidates keep the order the script built.
    out +=
        "if [[ ${BASH_VERSINFO[0]} -gt 4 || (${BASH_VERSINFO[0]} -eq 4 && ${BASH_VERSINFO[1]} -ge 4) ]]; "
        "then\n";
    out += "    complete -F " + function + " -o nosort -o bashdefault -o default " + name + "\n";
    out += "else\n";
    out += "    complete -F " + function + " -o bashdefault -o default " + name + "\n";
    out += "fi\n";
    return out;
}

// ---- zsh --------------------------------------------------------------------
// One function per level on _arguments; a level with sub-commands describes
// them at its first word and hands the rest of the line to the chosen one.

std::string zsh_function(std::string_view program, const std::vector<std::string>& path) {
    // The path is joined with double underscores: `tool list get` becomes _tool__list__get.
    std::string out = "_" + std::string(program);
    for (const std::string& name : path) out += "__" + name;
    return out;
}

// Text inside an _arguments spec: its own delimiters escaped.
std::string zsh_spec_text(std::string_view text) {
    // Backslash, brackets and colon delimit parts of an _arguments spec, so they are escaped in
    // help and value-name text.
    return backslashed(text, "\\[]:");
}

std::string zsh_action(const std::vector<std::string>& values) {
    // Without choices, zsh's _default completes the value. Choices become a parenthesized list,
    // with spaces, parentheses and colons escaped so each stays one item.
    if (values.empty()) return "_default";
    std::vector<std::string> escaped;
    for (const std::string& value : values) escaped.push_back(backslashed(value, "\\ ():"));
    return "(" + join(escaped, " ") + ")";
}

std::vector<std::string> zsh_option_specs(const Option& option) {
    std::vector<std::string> words = option_words(option);
    // A non-repeated option excludes all of its spellings, so once -t or --team is given neither
    // is offered again.
    std::string exclusion = option.repeated ? "*" : "(" + join(words, " ") + ")";
    std::vector<std::string> specs;
    for (const std::string& word : words) {
        std::string spec = exclusion + word;
        // "=" after a long name accepts --team=X or --team X; "+" after a short one accepts the
        // value in the same word or the next.
        if (option.takes_value) spec += word.starts_with("--") ? "=" : "+";
        spec += "[" + zsh_spec_text(option.help) + "]";
        // With help "Max", value name LIMIT and no choices, --limit gives
        // "(--limit)--limit=[Max]:LIMIT:_default".
        if (option.takes_value)
            spec += ":" + zsh_spec_text(option.value_name) + ":" + zsh_action(option.values);
        specs.push_back(spec);
    }
    return specs;
}

std::string zsh_positional_spec(const Positional& positional) {
    const std::string tail = zsh_spec_text(positional.value_name) + ":" + zsh_action(positional.values);
    if (positional.multiple) return "*:" + tail;
    // ":" marks a required position and "::" an optional one: a required IDS becomes
    // ":IDS:_default".
    return (positional.required ? ":" : "::") + tail;
}

std::string zsh_node(const Node& node, std::string_view program) {
    const std::string function = zsh_function(program, node.path);
    std::vector<std::string> specs;
    for (const Option& option : node.options) {
        for (std::string& spec : zsh_option_specs(option)) specs.push_back(std::move(spec));
    }
    for (const Positional& positional : node.positionals) specs.push_back(zsh_positional_spec(positional));
    if (!node.subs.empty()) {
        // The first word goes to the command state. *:: sends the rest to the args state with
        // words renumbered, so $words[1] is the chosen sub-command.
        specs.emplace_back("1: :->command");
        specs.emplace_back("*:: :->args");
    }

    std::string out = function + "() {\n";
    // A help leaf has no specs at all and gets a function that only reports that nothing more is
    // expected.
    if (specs.empty()) {
        out += "    _message 'no more arguments'\n    return 1\n}\n\n";
        return out;
    }
    out += "    local curcontext=\"$curcontext\" state state_descr line ret=1\n";
    out += "    typeset -A opt_args\n";
    // -s lets short options stack, -S ends option parsing at --, and -C lets the state actions
    // adjust curcontext.
    out += "    _arguments -s -S -C :";
    for (const std::string& spec : specs) out += " \\\n        " + sh_quote(spec);
    out += " && ret=0\n";
    if (!node.subs.empty()) {
        std::vector<std::string> words{std::string(program)};
        words.insert(words.end(), node.path.begin(), node.path.end());
        const std::string title = join(words, " ");
        out += "    case $state in\n";
        out += "        (command)\n";
        out += "            local -a commands=(";
        for (const Sub& sub : node.subs) {
            // _describe splits "name:description" at the first unescaped colon, so backslash and
            // colon are escaped in the name.
            out += "\n                " + sh_quote(backslashed(sub.name, "\\:") + ":" + sub.about);
        }
        out += "\n            )\n";
        out += "            _describe -t commands " + sh_quote(title + " commands") + " commands && ret=0\n";
        out += "            ;;\n";
        out += "        (args)\n";
        // Replaces the last two context fields with the path joined by hyphens plus the chosen
        // sub-command, e.g. "tool-list-$words[1]".
        out += "            curcontext=\"${curcontext%:*:*}:" + join(words, "-") + "-$words[1]:\"\n";
        out += "            case $words[1] in\n";
        for (const Sub& sub : node.subs) {
            std::vector<std::string> path = node.path;
            path.push_back(sub.name);
            // Each branch calls the function written for that child; flatten makes a node for
            // every sub-command, `help` included.
            out += "                (" + sh_quote(sub.name) + ") " + zsh_function(program, path) +
                   " && ret=0 ;;\n";
        }
        out += "            esac\n";
        out += "            ;;\n";
        out += "    esac\n";
    }
    out += "    return ret\n";
    out += "}\n\n";
    return out;
}

std::string zsh_script(const std::vector<Node>& nodes, std::string_view program) {
    const std::string root = zsh_function(program, {});
    std::string out;
    out.reserve(kScriptReserve);
    // The #compdef line tells compinit which command this file completes.
    out += "#compdef " + std::string(program) + "\n\n";
    for (const Node& node : nodes) out += zsh_node(node, program);
    // Autoloaded from $fpath the file is the body of the root function;
    // sourced, it registers itself.
    out += "if [[ $funcstack[1] == " + root + " ]]; then\n";
    out += "    " + root + " \"$@\"\n";
    out += "else\n";
    out += "    compdef " + root + " " + std::string(program) + "\n";
    out += "fi\n";
    return out;
}

// ---- fish -------------------------------------------------------------------
// A level is told apart by the command words seen so far: all of its path,
// none of its own sub-commands, and no `help` unless the path is in help.

std::string fish_quote(std::string_view text) {
    // Inside fish single quotes only backslash and quote need escaping: it's becomes 'it\'s'.
    return "'" + backslashed(text, "\\'") + "'";
}

std::string fish_condition(const Node& node) {
    if (node.path.empty()) return "__fish_use_subcommand";
    std::vector<std::string> parts;
    // Every path name must have been seen and none of the level's own sub-commands. A `list` level
    // with no sub-commands gives "__fish_seen_subcommand_from list; and not
    // __fish_seen_subcommand_from help".
    for (const std::string& name : node.path) parts.push_back("__fish_seen_subcommand_from " + name);
    std::vector<std::string> excluded = sub_names(node);
    // Outside help, `help` is excluded, so once it is typed the ordinary level stops matching and
    // the in_help nodes take over.
    if (!node.in_help) {
        bool has_help = false;
        for (const std::string& name : excluded) has_help = has_help || name == help_subcommand().get_name();
        if (!has_help) excluded.push_back(help_subcommand().get_name());
    }
    if (!excluded.empty()) parts.push_back("not __fish_seen_subcommand_from " + join(excluded, " "));
    return join(parts, "; and ");
}

std::string fish_script(const std::vector<Node>& nodes, std::string_view program) {
    std::string out;
    out.reserve(kScriptReserve);
    for (const Node& node : nodes) {
        const std::string start =
            "complete -c " + std::string(program) + " -n " + fish_quote(fish_condition(node));
        for (const Option& option : node.options) {
            std::string line = start;
            if (option.short_letter != '\0') line += std::string(" -s ") + option.short_letter;
            if (!option.long_name.empty()) line += " -l " + option.long_name;
            if (!option.help.empty()) line += " -d " + fish_quote(option.help);
            if (option.takes_value) {
                // -r needs a value and completes files; -x also drops files, and -a offers the
                // choices.
                line += option.values.empty() ? " -r" : " -x -a " + fish_quote(join(option.values, " "));
            }
            out += line + "\n";
        }
        for (const Positional& positional : node.positionals) {
            // Positionals with free values add no line, so fish's file completion applies.
            if (!positional.values.empty())
                out += start + " -f -a " + fish_quote(join(positional.values, " ")) + "\n";
        }
        for (const Sub& sub : node.subs) {
            // -f keeps file names from being offered alongside the sub-command names.
            std::string line = start + " -f -a " + fish_quote(sub.name);
            if (!sub.about.empty()) line += " -d " + fish_quote(sub.about);
            out += line + "\n";
        }
    }
    return out;
}

}  // namespace

// Flattens once and passes the nodes to the chosen writer; an enum value outside the three cases
// returns an empty string.
std::string completion_script(CompletionShell shell, const Command& root, std::string_view program_name) {
    const std::vector<Node> nodes = flatten(root);
    switch (shell) {
        case CompletionShell::Bash:
            return bash_script(nodes, program_name);
        case CompletionShell::Zsh:
            return zsh_script(nodes, program_name);
        case CompletionShell::Fish:
            return fish_script(nodes, program_name);
    }
    return {};
}

}  // namespace cmdline
