/*
 * Turns a word list into a Matches tree, keeping one State per command level along the path the
 * words choose. run() lets parse_level consume words until a sub-command name appears or the words
 * end. finish_level then checks for a missing value, a missing sub-command and missing required
 * arguments, and fills in defaults before the next level starts with the globals it receives.
 * After the last level, given global values are copied to every level and the levels are nested
 * into the root's result. Errors, help and version requests all stop parsing with an ExitRequest
 * that carries the text, the stream and the exit status.
 */
#include "cmdline/parser.h"

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "cmdline/render.h"
#include "cmdline/text.h"
#include "unitext/code_points.h"
#include "unitext/join.h"

namespace cmdline {

namespace {

// The implicit help and version options, which have no Arg behind them.
enum class Builtin { None, Help, Version };

// A lookup result names either an Arg or a builtin; it tests false when it names neither.
struct Found {
    const Arg* arg = nullptr;
    Builtin builtin = Builtin::None;
    explicit operator bool() const { return arg != nullptr || builtin != Builtin::None; }
};

// A lone "-" is not an option and is handled like any other word.
bool looks_like_option(std::string_view word) {
    return word.size() > 1 && word.front() == '-';
}

// One command level of the path being parsed.
struct State {
    Level level;
    Matches matches;
    std::vector<const Arg*> options;  // own, then the globals received
    std::vector<const Arg*> positionals;
    const Arg* pending = nullptr;  // an option still waiting for its value
    std::size_t words = 0;         // words given at this level
    std::size_t next_positional = 0;
    bool escaped = false;     // after "--": only values follow
    bool swallowing = false;  // a trailing positional takes every word left

    const Command& command() const { return *level.command; }
    const Arg* current_positional() const {
        return next_positional < positionals.size() ? positionals[next_positional] : nullptr;
    }
    // Lets a word that starts with '-' become the value of the current positional instead of an
    // unknown-option error.
    bool positional_takes_hyphens() const {
        const Arg* p = current_positional();
        return p != nullptr && p->allows_hyphen_values();
    }
};

// The State keeps pointers into the command's args, so the command must outlive it.
State make_state(Level level) {
    State s;
    s.level = std::move(level);
    s.options = options_of(s.level);
    for (const Arg& a : s.level.command->get_args()) {
        if (a.is_positional()) s.positionals.push_back(&a);
    }
    return s;
}

// The name is the word as typed, used to extend the display path and to label the nested result.
struct SubcommandFound {
    const Command* command;
    std::string name;
};
// Continue means the word was consumed; AsPositional sends it back to parse_level's positional
// handling.
struct AsPositional {};
struct Continue {};

class Parser {
  public:
    Parser(const Command& root, std::span<const std::string> words, const ParseOptions& options)
        : root_(root), words_(words), options_(options) {}

    std::expected<Matches, ExitRequest> run();

  private:
    using Step = std::variant<Continue, AsPositional, ExitRequest>;

    std::optional<ExitRequest> parse_level(State& st, std::variant<std::monostate, SubcommandFound>& next);
    Step long_option(State& st, std::string_view word);
    Step short_option(State& st, std::string_view word);
    std::optional<ExitRequest> positional(State& st, const std::string& word);
    std::optional<ExitRequest> add_value(State& st, const Arg& arg, std::string_view text);
    std::optional<ExitRequest> start_occurrence(State& st, const Arg& arg);
    std::optional<ExitRequest> finish_level(State& st, bool has_subcommand);
    ExitRequest help_subcommand_request(const State& st);
    ExitRequest pending_option_meets_option(const State& st, std::string_view word);

    Found lookup_long(const State& st, std::string_view name) const;
    Found lookup_short(const State& st, char letter) const;
    std::vector<std::string> long_names(const Level& level) const;

    ExitRequest builtin(const State& st, Builtin which, HelpKind kind) const;
    ExitRequest error(const State& st, UsageError e) const {
        return {error_text(e, st.level, Style{options_.stderr_styled}), Stream::Stderr, ExitStatus::Usage};
    }
    ExitRequest value_error(const State& st, const Arg& arg, ValueError e) const;
    ExitRequest missing_value(const State& st, const Arg& arg) const;
    ExitRequest unexpected_long(const State& st, std::string_view name) const;
    ExitRequest unexpected_short(const State& st, std::string_view letter) const;
    ExitRequest unrecognized_subcommand(const Level& level, std::string_view word) const;

    const Command& root_;
    std::span<const std::string> words_;
    const ParseOptions& options_;
    // Shared by every level: each call to parse_level resumes at the word after the sub-command
    // name that ended the previous one.
    std::size_t i_ = 0;  // the next word
};

std::expected<Matches, ExitRequest> Parser::run() {
    std::vector<State> levels;
    // The root receives no globals, and a non-empty display_name replaces the root's own name at
    // the start of every path.
    levels.push_back(make_state(
        Level{&root_, {}, options_.display_name.empty() ? root_.get_name() : options_.display_name}));
    std::vector<std::string> names;
    while (true) {
        std::variant<std::monostate, SubcommandFound> next;
        if (auto exit = parse_level(levels.back(), next)) return std::unexpected(std::move(*exit));
        auto* found = std::get_if<SubcommandFound>(&next);
        // finish_level runs even when a sub-command was found; passing true skips only the check
        // for a missing sub-command.
        if (auto exit = finish_level(levels.back(), found != nullptr))
            return std::unexpected(std::move(*exit));
        if (found == nullptr) break;
        const Level& parent = levels.back().level;
        // The path grows one word per level, e.g. "tool remote" becomes "tool remote add".
        Level level{found->command, globals_for(parent, *found->command), parent.path + " " + found->name};
        names.push_back(std::move(found->name));
        levels.push_back(make_state(std::move(level)));
    }

    // Global values are gathered by id over the path, the deepest level
    // winning, and then held by every level, the root included.
    std::vector<std::string_view> global_ids;
    // An id declared global at several levels is collected once per declaration; repeating the
    // gathering yields the same result.
    for (const State& st : levels) {
        for (const Arg& a : st.command().get_args()) {
            if (a.is_global()) global_ids.push_back(a.get_id());
        }
    }
    for (std::string_view id : global_ids) {
        const ArgMatch* deepest = nullptr;
        for (const State& st : levels) {
            // Only values given on the command line count, not defaults. E.g. a global given as
            // "a" at the root and "b" in a sub-command ends up as "b" at both levels.
            if (st.matches.given(id)) deepest = st.matches.find(id);
        }
        if (deepest == nullptr) continue;
        // The entry is copied out before any level is rewritten, because deepest points into one
        // of the vectors that set() modifies.
        const ArgMatch value = *deepest;
        for (State& st : levels) st.matches.set(value);
    }

    // Nesting runs from the deepest level upward, so each level already holds its own child when
    // it is moved into its parent. For root, a, b: b goes into a, then a into root.
    for (std::size_t k = levels.size() - 1; k > 0; --k) {
        levels[k - 1].matches.set_subcommand(std::move(names[k - 1]), std::move(levels[k].matches));
    }
    return std::move(levels.front().matches);
}

std::optional<ExitRequest> Parser::parse_level(State& st,
                                               std::variant<std::monostate, SubcommandFound>& next) {
    // A return ends this level early when a sub-command is found; the increment is skipped then,
    // so that branch advances i_ itself.
    for (; i_ < words_.size(); ++i_) {
        const std::string& word = words_[i_];
        if (st.pending != nullptr) {
            // The next word becomes the pending option's value unless it looks like an option the
            // option cannot accept; a lone "-" is always taken as the value.
            if (looks_like_option(word) && !st.pending->allows_hyphen_values()) {
                return pending_option_meets_option(st, word);
            }
            ++st.words;
            const Arg* arg = std::exchange(st.pending, nullptr);
            if (auto exit = add_value(st, *arg, word)) return exit;
            continue;
        }
        // A trailing positional takes every remaining word, including "--" and words that look
        // like options.
        if (st.swallowing) {
            ++st.words;
            if (auto exit = positional(st, word)) return exit;
            continue;
        }
        // Only the first "--" switches to values; any later "--" reaches positional() as a value.
        if (!st.escaped && word == "--") {
            ++st.words;
            st.escaped = true;
            continue;
        }
        if (!st.escaped && looks_like_option(word)) {
            // AsPositional falls through to the positional handling at the end of the loop.
            Step step = word.starts_with("--") ? long_option(st, word) : short_option(st, word);
            if (auto* exit = std::get_if<ExitRequest>(&step)) return std::move(*exit);
            if (std::holds_alternative<Continue>(step)) continue;
        } else if (!st.escaped && st.command().has_subcommands()) {
            if (const Command* sub = st.command().find_subcommand(word)) {
                next = SubcommandFound{sub, word};
                ++i_;
                return std::nullopt;
            }
            // The built-in help is consulted only after find_subcommand, so a command's own "help"
            // sub-command takes precedence.
            if (word == "help") {
                ++i_;
                return help_subcommand_request(st);
            }
            return unrecognized_subcommand(st.level, word);
        }
        ++st.words;
        if (auto exit = positional(st, word)) return exit;
    }
    return std::nullopt;
}

Parser::Step Parser::long_option(State& st, std::string_view word) {
    // "--name=value" is split at the first '='. "--out=" yields an empty value, which the value
    // parser then judges.
    std::string_view name = word.substr(2);
    std::optional<std::string_view> value;
    if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
    }
    const Found found = lookup_long(st, name);
    if (!found) {
        // An unknown long option becomes a value only when the current positional accepts hyphens;
        // parse_level counts the word in that case.
        if (st.positional_takes_hyphens()) return AsPositional{};
        return unexpected_long(st, name);
    }
    ++st.words;
    const std::string display = found.arg != nullptr ? found.arg->display() : "--" + std::string(name);
    // Builtins count as flags, so "--help=x" is rejected here.
    const bool is_flag = found.arg == nullptr || !found.arg->takes_value();
    if (is_flag && value) {
        return error(st, {"unexpected value '" + std::string(*value) + "' for '" + display +
                              "' found; no more were expected",
                          {},
                          {},
                          {},
                          true});
    }
    // A builtin ends parsing at once, before the required-argument checks can run on later words.
    if (found.builtin != Builtin::None) return builtin(st, found.builtin, HelpKind::Long);
    // Counting the occurrence first means that repeating a non-Repeated option fails before its
    // value is parsed.
    if (auto exit = start_occurrence(st, *found.arg)) return std::move(*exit);
    if (is_flag) return Continue{};
    if (value) {
        if (auto exit = add_value(st, *found.arg, *value)) return std::move(*exit);
    } else {
        // The value comes from the next word; if no word follows, finish_level reports the missing
        // value.
        st.pending = found.arg;
    }
    return Continue{};
}

Parser::Step Parser::short_option(State& st, std::string_view word) {
    std::string_view letters = word.substr(1);
    // The cluster is treated as options only if every letter is known. For example, "-5" with no
    // -5 option becomes the positional's value.
    if (st.positional_takes_hyphens()) {
        for (char c : letters) {
            if (!lookup_short(st, c)) return AsPositional{};
        }
    }
    ++st.words;
    // Letters are read left to right. Flags continue, and the first value-taking letter takes the
    // rest of the word and stops: "-vofile" sets -v and gives -o "file", while "-o=file" also
    // gives "file".
    for (std::size_t j = 0; j < letters.size(); ++j) {
        const Found found = lookup_short(st, letters[j]);
        // first_scalars shows the whole first character of the rest rather than a single byte of
        // it.
        if (!found) return unexpected_short(st, unitext::first_scalars(letters.substr(j), 1));
        const std::string_view rest = letters.substr(j + 1);
        const bool is_flag = found.arg == nullptr || !found.arg->takes_value();
        if (is_flag && rest.starts_with('=')) {
            // Builtins are shown in their long form even when given as -h or -V.
            const std::string display = found.arg != nullptr             ? found.arg->display()
                                        : found.builtin == Builtin::Help ? "--help"
                                                                         : "--version";
            return error(st, {"unexpected value '" + std::string(rest.substr(1)) + "' for '" + display +
                                  "' found; no more were expected",
                              {},
                              {},
                              {},
                              true});
        }
        if (found.builtin != Builtin::None) return builtin(st, found.builtin, HelpKind::Short);
        if (auto exit = start_occurrence(st, *found.arg)) return std::move(*exit);
        if (is_flag) continue;
        if (rest.starts_with('=')) {
            if (auto exit = add_value(st, *found.arg, rest.substr(1))) return std::move(*exit);
        } else if (!rest.empty()) {
            if (auto exit = add_value(st, *found.arg, rest)) return std::move(*exit);
        } else {
            st.pending = found.arg;
        }
        break;
    }
    return Continue{};
}

std::optional<ExitRequest> Parser::positional(State& st, const std::string& word) {
    const Arg* arg = st.current_positional();
    // Once every positional is filled, another bare word is an error.
    if (arg == nullptr) return error(st, {"unexpected argument '" + word + "' found", {}, {}, {}, true});
    // A single positional moves the cursor on. A Multiple positional stays current for later words
    // and, if trailing, also starts swallowing.
    if (arg->get_kind() != ArgKind::Multiple) {
        ++st.next_positional;
    } else if (arg->is_trailing()) {
        st.swallowing = true;
    }
    // Positionals are counted once per word here, without start_occurrence's repeat check.
    st.matches.entry(arg->get_id()).occurrences++;
    return add_value(st, *arg, word);
}

std::optional<ExitRequest> Parser::add_value(State& st, const Arg& arg, std::string_view text) {
    // A value the parser rejects is reported before anything is stored, so texts and values always
    // stay the same length.
    auto value = arg.get_value_parser().parse(st.command(), arg, text);
    if (!value) return value_error(st, arg, std::move(value.error()));
    ArgMatch& m = st.matches.entry(arg.get_id());
    m.texts.emplace_back(text);
    m.values.push_back(std::move(*value));
    return std::nullopt;
}

std::optional<ExitRequest> Parser::start_occurrence(State& st, const Arg& arg) {
    ArgMatch& m = st.matches.entry(arg.get_id());
    // The entry is created even when the repeat check fails; the error ends parsing anyway.
    if (m.occurrences > 0 && arg.get_kind() != ArgKind::Repeated) {
        return error(
            st, {"the argument '" + arg.display() + "' cannot be used multiple times", {}, {}, {}, true});
    }
    m.occurrences++;
    return std::nullopt;
}

std::optional<ExitRequest> Parser::finish_level(State& st, bool has_subcommand) {
    // An option that is still pending at the end of a level never got its value, e.g. "tool --out"
    // as the last word.
    if (st.pending != nullptr) return missing_value(st, *st.pending);
    const Command& command = st.command();
    if (!has_subcommand && command.has_subcommands()) {
        // words counts every word at this level, so only a completely bare command prints the
        // short help, to stderr with usage status.
        if (command.is_help_when_bare() && st.words == 0) {
            return ExitRequest{help_screen(st.level, HelpKind::Short, Style{options_.stderr_styled}),
                               Stream::Stderr, ExitStatus::Usage};
        }
        if (command.is_subcommand_required()) {
            std::vector<std::string> names;
            for (const Command& sub : command.get_subcommands()) names.push_back(sub.get_name());
            // The built-in help is listed unless the command defines its own.
            if (command.find_subcommand("help") == nullptr) names.emplace_back("help");
            return error(st, {"'" + st.level.path + "' requires a subcommand but one was not provided",
                              "subcommands",
                              std::move(names),
                              {},
                              true});
        }
    }

    const std::vector<const Arg*>& options = st.options;
    std::string missing;
    for (const Arg* a : options) {
        // given() counts only command-line values, so a default never satisfies a required
        // argument. Globals are checked against this level's matches, before propagation.
        if (a->is_required() && !st.matches.given(a->get_id())) missing += "\n  " + a->display();
    }
    for (const Arg* a : st.positionals) {
        if (a->is_required() && !st.matches.given(a->get_id())) missing += "\n  " + a->display();
    }
    if (!missing.empty()) {
        return error(st, {"the following required arguments were not provided:" + missing, {}, {}, {}, true});
    }

    // An absent flag gets an entry with source Default and zero occurrences, so contains() is true
    // while get_flag() is false. A value option's default is parsed like a typed value; if parsing
    // fails, the raw text is stored as the Value.
    auto supply_default = [&](const Arg& a) {
        if (st.matches.find(a.get_id()) != nullptr) return;
        if (!a.takes_value()) {
            st.matches.entry(a.get_id()).source = ValueSource::Default;
            return;
        }
        if (!a.has_default()) return;
        ArgMatch& m = st.matches.entry(a.get_id());
        m.source = ValueSource::Default;
        m.texts.push_back(a.get_default());
        auto value = a.get_value_parser().parse(command, a, a.get_default());
        m.values.push_back(value ? std::move(*value) : Value{a.get_default()});
    };
    for (const Arg* a : options) supply_default(*a);
    for (const Arg* a : st.positionals) supply_default(*a);
    return std::nullopt;
}

// The remaining words are read as a sub-command path from the current level and all of them are
// consumed: "tool help remote add" shows the long help for "tool remote add".
ExitRequest Parser::help_subcommand_request(const State& st) {
    Level target = st.level;
    for (; i_ < words_.size(); ++i_) {
        const std::string& word = words_[i_];
        const Command* sub = target.command->find_subcommand(word);
        // A nested "help" resolves to the built-in help command itself, which receives no globals.
        if (sub == nullptr && word == "help" && target.command->has_subcommands()) sub = &help_subcommand();
        if (sub == nullptr) {
            // An option after "help" is reported against the "path help" level, not the level
            // being looked up.
            if (looks_like_option(word)) {
                const Level help_level{&help_subcommand(), {}, st.level.path + " help"};
                return {error_text({"unexpected argument '" + word + "' found", {}, {}, {}, true}, help_level,
                                   Style{options_.stderr_styled}),
                        Stream::Stderr, ExitStatus::Usage};
            }
            return unrecognized_subcommand(target, word);
        }
        std::vector<const Arg*> globals =
            sub == &help_subcommand() ? std::vector<const Arg*>{} : globals_for(target, *sub);
        target = Level{sub, std::move(globals), target.path + " " + word};
    }
    // Requested help goes to stdout with success status, unlike the bare-command help in
    // finish_level.
    return {help_screen(target, HelpKind::Long, Style{options_.stdout_styled}), Stream::Stdout,
            ExitStatus::Success};
}

ExitRequest Parser::pending_option_meets_option(const State& st, std::string_view word) {
    // Another option, or "--", where a value was due means the value is missing; an unknown option
    // is reported as unknown instead.
    if (word == "--") return missing_value(st, *st.pending);
    if (word.starts_with("--")) {
        std::string_view name = word.substr(2);
        name = name.substr(0, name.find('='));
        if (lookup_long(st, name)) return missing_value(st, *st.pending);
        return unexpected_long(st, name);
    }
    // word[1] exists because looks_like_option requires at least two characters.
    if (lookup_short(st, word[1])) return missing_value(st, *st.pending);
    return unexpected_short(st, unitext::first_scalars(word.substr(1), 1));
}

// Options are searched before the builtins, so an Arg with the long name "help" overrides --help.
// --version exists only when the current command has a version.
Found Parser::lookup_long(const State& st, std::string_view name) const {
    for (const Arg* a : st.options) {
        if (!a->get_long().empty() && a->get_long() == name) return {a, Builtin::None};
    }
    if (name == "help") return {nullptr, Builtin::Help};
    if (name == "version" && !st.command().get_version().empty()) return {nullptr, Builtin::Version};
    return {};
}

Found Parser::lookup_short(const State& st, char letter) const {
    for (const Arg* a : st.options) {
        if (a->get_short() == letter) return {a, Builtin::None};
    }
    if (letter == 'h') return {nullptr, Builtin::Help};
    if (letter == 'V' && !st.command().get_version().empty()) return {nullptr, Builtin::Version};
    return {};
}

// Candidate names for the similar-argument tips, including the builtins the level accepts.
std::vector<std::string> Parser::long_names(const Level& level) const {
    std::vector<std::string> names;
    for (const Arg* a : options_of(level)) {
        if (!a->get_long().empty()) names.push_back(a->get_long());
    }
    names.emplace_back("help");
    if (!level.command->get_version().empty()) names.emplace_back("version");
    return names;
}

ExitRequest Parser::builtin(const State& st, Builtin which, HelpKind kind) const {
    // The version text always comes from the root, whichever level -V was given at.
    if (which == Builtin::Version) return {render_version(root_), Stream::Stdout, ExitStatus::Success};
    return {help_screen(st.level, kind, Style{options_.stdout_styled}), Stream::Stdout, ExitStatus::Success};
}

ExitRequest Parser::value_error(const State& st, const Arg& arg, ValueError e) const {
    UsageError out;
    out.show_usage = false;
    // Whenever the parser has possible values, they are listed, and the last close match from
    // similar() is offered as a tip. Only the invalid UTF-8 case shows the usage line.
    if (!e.possible_values.empty()) {
        out.list_name = "possible values";
        out.list = e.possible_values;
    }
    switch (e.kind) {
        case ValueError::Kind::Empty:
            out.message = "a value is required for '" + arg.display() + "' but none was supplied";
            break;
        case ValueError::Kind::Invalid: {
            out.message = "invalid value '" + e.value + "' for '" + arg.display() + "'";
            if (!e.reason.empty()) out.message += ": " + e.reason;
            const std::vector<std::string> close = similar(e.value, e.possible_values);
            if (!close.empty()) out.tips.push_back("a similar value exists: '" + close.back() + "'");
            break;
        }
        case ValueError::Kind::InvalidUtf8:
            out.message = "invalid UTF-8 was detected";
            out.show_usage = true;
            break;
    }
    return error(st, std::move(out));
}

ExitRequest Parser::missing_value(const State& st, const Arg& arg) const {
    // A missing value is reported as an Empty value error, listing the option's possible values.
    ValueError e{ValueError::Kind::Empty, {}, {}, arg.get_value_parser().possible_values()};
    return value_error(st, arg, std::move(e));
}

ExitRequest Parser::unexpected_long(const State& st, std::string_view name) const {
    UsageError out{"unexpected argument '--" + std::string(name) + "' found", {}, {}, {}, true};
    const std::vector<std::string> close = similar(name, long_names(st.level));
    // When no close option exists at this level, sub-commands named later in the words are
    // searched. The earliest one that has a close long name wins: e.g. "tool --forse push", where
    // push has --force, suggests "'push --force' exists".
    if (!close.empty()) {
        out.tips.push_back("a similar argument exists: '--" + close.back() + "'");
    } else {
        // A sub-command named later in the words may know the option.
        std::size_t best_position = words_.size();
        for (const Command& sub : st.command().get_subcommands()) {
            std::size_t position = i_ + 1;
            while (position < words_.size() && words_[position] != sub.get_name()) ++position;
            // A sub-command not found among the later words gets position words_.size() and is
            // skipped, since best_position starts there.
            if (position >= best_position) continue;
            const Level level{&sub, globals_for(st.level, sub), {}};
            const std::vector<std::string> sub_close = similar(name, long_names(level));
            if (sub_close.empty()) continue;
            best_position = position;
            out.tips.assign(1, "'" + sub.get_name() + " --" + sub_close.back() + "' exists");
        }
    }
    // The "--" tip is offered only when no other tip was found and the command takes positionals.
    if (out.tips.empty() && !st.escaped && !st.positionals.empty()) {
        const std::string form = "--" + std::string(name);
        out.tips.push_back("to pass '" + form + "' as a value, use '-- " + form + "'");
    }
    return error(st, std::move(out));
}

ExitRequest Parser::unexpected_short(const State& st, std::string_view letter) const {
    const std::string form = "-" + std::string(letter);
    UsageError out{"unexpected argument '" + form + "' found", {}, {}, {}, true};
    if (!st.escaped && !st.positionals.empty()) {
        out.tips.push_back("to pass '" + form + "' as a value, use '-- " + form + "'");
    }
    return error(st, std::move(out));
}

ExitRequest Parser::unrecognized_subcommand(const Level& level, std::string_view word) const {
    UsageError out{"unrecognized subcommand '" + std::string(word) + "'", {}, {}, {}, true};
    std::vector<std::string> names;
    for (const Command& sub : level.command->get_subcommands()) names.push_back(sub.get_name());
    if (level.command->find_subcommand("help") == nullptr) names.emplace_back("help");
    const std::vector<std::string> close = similar(word, names);
    // One close name gets a singular tip; several are quoted and joined.
    if (close.size() == 1) {
        out.tips.push_back("a similar subcommand exists: '" + close.front() + "'");
    } else if (close.size() > 1) {
        std::vector<std::string> quoted;
        for (const std::string& name : close) quoted.push_back("'" + name + "'");
        out.tips.push_back("some similar subcommands exist: " + unitext::join(quoted, ", "));
    }
    return {error_text(out, level, Style{options_.stderr_styled}), Stream::Stderr, ExitStatus::Usage};
}

// Follows the path words only as far as they name sub-commands, resolving "help" as
// help_subcommand_request does, and stops silently at the first unknown word.
Level level_at(const Command& root, std::span<const std::string> path, const ParseOptions& options) {
    Level level{&root, {}, options.display_name.empty() ? root.get_name() : options.display_name};
    for (const std::string& name : path) {
        const Command* sub = level.command->find_subcommand(name);
        const bool is_help = sub == nullptr && name == "help" && level.command->has_subcommands();
        if (is_help) sub = &help_subcommand();
        if (sub == nullptr) break;
        std::vector<const Arg*> globals = is_help ? std::vector<const Arg*>{} : globals_for(level, *sub);
        level = Level{sub, std::move(globals), level.path + " " + name};
    }
    return level;
}

}  // namespace

std::expected<Matches, ExitRequest> parse(const Command& root, std::span<const std::string> words,
                                          const ParseOptions& options) {
    // A fresh Parser is built for each call, so no state carries over between parses.
    return Parser(root, words, options).run();
}

std::string display_program_name(std::string_view path, std::string_view fallback) {
    // The last component that names something; "." components say nothing.
    std::string_view last;
    std::size_t start = 0;
    // Using <= also visits the empty part after a trailing '/', which is ignored. E.g.
    // "/usr/bin/tool/" gives "tool", "./tool" gives "tool", and "a/.." gives the fallback.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") last = part;
        start = end + 1;
    }
    if (last.empty() || last == "..") return std::string(fallback);
    return std::string(last);
}

std::string render_version(const Command& root) {
    // Uses the root's own name, not the display name from ParseOptions.
    return root.get_name() + " " + root.get_version() + "\n";
}

std::string render_help(const Command& root, std::span<const std::string> path, HelpKind kind,
                        const ParseOptions& options, bool styled) {
    return help_screen(level_at(root, path, options), kind, Style{styled});
}

std::string render_usage(const Command& root, std::span<const std::string> path,
                         const ParseOptions& options) {
    // The usage line is always rendered unstyled.
    return usage_line(level_at(root, path, options), Style{});
}

ExitRequest message_error(const Command& root, std::string_view message, const ParseOptions& options) {
    // Messages are reported against the root level, with the usage line shown.
    const Level level = level_at(root, {}, options);
    return {error_text({std::string(message), {}, {}, {}, true}, level, Style{options.stderr_styled}),
            Stream::Stderr, ExitStatus::Usage};
}

}  // namespace cmdline
