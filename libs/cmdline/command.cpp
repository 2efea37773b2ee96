/*
 * Implements the builders of the command-line definition. Static factories create ValueParser and
 * Arg values, deriving an argument's long name and value name from its id, and chained setters
 * fill in fields and hand the object back as an rvalue so a whole definition reads as one
 * expression. Command::arg and Command::subcommand draw display positions from one counter,
 * next_order_, in call order, so declaration order is help order unless display_order or
 * next_display_order intervenes. Lookups are linear scans that return the first match or null.
 */
#include "cmdline/command.h"

#include <utility>

namespace cmdline {

namespace {

// Replaces each underscore with a hyphen and leaves everything else, case included: "dry_run"
// becomes "dry-run".
std::string kebab(std::string_view id) {
    std::string out(id);
    for (char& c : out) {
        if (c == '_') c = '-';
    }
    return out;
}

// Uppercases ASCII a to z only, byte by byte. "team_key" becomes "TEAM_KEY", and bytes of
// multi-byte UTF-8 sequences pass through unchanged because they fall outside 'a'..'z'.
std::string upper(std::string_view id) {
    std::string out(id);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace

// ---- ValueParser ----------------------------------------------------------

ValueParser ValueParser::text() {
    return {};
}

ValueParser ValueParser::integer(std::int64_t min, std::int64_t max) {
    ValueParser p;
    p.kind_ = Kind::Integer;
    p.min_ = min;
    p.max_ = max;
    return p;
}

ValueParser ValueParser::float64() {
    ValueParser p;
    p.kind_ = Kind::Float;
    return p;
}

ValueParser ValueParser::one_of(std::vector<std::string> names) {
    ValueParser p;
    p.kind_ = Kind::OneOf;
    p.possible_values_ = std::move(names);
    return p;
}

ValueParser ValueParser::custom(std::vector<std::string> possible_values, CustomParse parse) {
    ValueParser p;
    p.kind_ = Kind::Custom;
    p.possible_values_ = std::move(possible_values);
    p.custom_ = parse;
    return p;
}

// ---- Arg ------------------------------------------------------------------

Arg Arg::flag(std::string id) {
    // A flag starts as an option, so it gets the same long and value names; only the kind changes,
    // which makes takes_value() false and drops the value name from display().
    Arg a = option(std::move(id));
    a.kind_ = ArgKind::Flag;
    return a;
}

Arg Arg::option(std::string id) {
    Arg a;
    // kebab and upper read id before it is moved into id_, so this order must stay.
    a.long_ = kebab(id);
    a.value_name_ = upper(id);
    a.id_ = std::move(id);
    return a;
}

Arg Arg::positional(std::string id) {
    Arg a;
    a.value_name_ = upper(id);
    a.id_ = std::move(id);
    a.positional_ = true;
    return a;
}

// Every setter changes this object and returns it as an rvalue reference. Binding that result to a
// reference variable would dangle once the temporary from the factory dies at the end of the full
// expression.
Arg&& Arg::short_name(char letter) {
    short_ = letter;
    return std::move(*this);
}
Arg&& Arg::long_name(std::string name) {
    long_ = std::move(name);
    return std::move(*this);
}
Arg&& Arg::value_name(std::string name) {
    value_name_ = std::move(name);
    return std::move(*this);
}
Arg&& Arg::help(std::string text) {
    help_ = std::move(text);
    return std::move(*this);
}
Arg&& Arg::required(bool yes) {
    required_ = yes;
    return std::move(*this);
}
// has_default_ is separate from the text so that an empty default still counts as a default.
Arg&& Arg::default_value(std::string text) {
    default_ = std::move(text);
    has_default_ = true;
    return std::move(*this);
}
Arg&& Arg::value_parser(ValueParser parser) {
    parser_ = std::move(parser);
    return std::move(*this);
}
Arg&& Arg::repeated() {
    kind_ = ArgKind::Repeated;
    return std::move(*this);
}
Arg&& Arg::multiple() {
    kind_ = ArgKind::Multiple;
    return std::move(*this);
}
Arg&& Arg::trailing() {
    kind_ = ArgKind::Multiple;
    trailing_ = true;
    return std::move(*this);
}
Arg&& Arg::allow_hyphen_values(bool yes) {
    allow_hyphen_ = yes;
    return std::move(*this);
}
Arg&& Arg::global(bool yes) {
    global_ = yes;
    return std::move(*this);
}
// has_order_ marks an explicit order so Command::arg leaves it alone; an explicit 0 differs from
// no order.
Arg&& Arg::display_order(std::size_t order) {
    order_ = order;
    has_order_ = true;
    return std::move(*this);
}

std::string Arg::display() const {
    if (positional_) return "<" + value_name_ + (kind_ == ArgKind::Multiple ? ">..." : ">");
    std::string out = long_.empty() ? std::string("-") + short_ : "--" + long_;
    if (takes_value()) out += " <" + value_name_ + ">";
    return out;
}

// ---- Command --------------------------------------------------------------

Command::Command(std::string name) : name_(std::move(name)) {}

Command&& Command::name(std::string name) {
    name_ = std::move(name);
    return std::move(*this);
}
Command&& Command::about(std::string text) {
    about_ = std::move(text);
    return std::move(*this);
}
Command&& Command::long_about(std::string text) {
    long_about_ = std::move(text);
    return std::move(*this);
}
Command&& Command::version(std::string text) {
    version_ = std::move(text);
    return std::move(*this);
}
Command&& Command::subcommand_required(bool yes) {
    subcommand_required_ = yes;
    return std::move(*this);
}
Command&& Command::help_when_bare(bool yes) {
    help_when_bare_ = yes;
    return std::move(*this);
}
Command&& Command::group(std::string name, std::vector<std::string> members) {
    groups_.push_back({std::move(name), std::move(members)});
    return std::move(*this);
}
Command&& Command::arg(Arg&& arg) {
    if (args_.empty()) args_.reserve(4);
    Arg& added = args_.emplace_back(std::move(arg));
    // Positionals take no counter value. Other arguments without an explicit order take
    // next_order_ and advance it: two options then a sub-command get 0, 1 and 2.
    if (!added.is_positional() && !added.has_display_order()) added.display_order(next_order_++);
    return std::move(*this);
}
Command&& Command::arg(const Arg& arg) {
    // Inside this method `arg` names the parameter, so the member must be called as this->arg. The
    // copy then goes through the move overload, keeping the ordering logic in one place.
    return this->arg(Arg(arg));
}
Command&& Command::subcommand(Command&& command) {
    if (subcommands_.empty()) subcommands_.reserve(4);
    // The child's order comes from the parent's counter; the child's own next_order_ counts only
    // its own entries.
    subcommands_.emplace_back(std::move(command)).order_ = next_order_++;
    return std::move(*this);
}
Command&& Command::subcommand(const Command& command) {
    return subcommand(Command(command));
}
Command&& Command::next_display_order(std::size_t order) {
    next_order_ = order;
    return std::move(*this);
}

// With duplicate names the first one declared wins. The pointer refers into subcommands_ and is
// invalidated by later additions.
const Command* Command::find_subcommand(std::string_view name) const {
    for (const Command& c : subcommands_) {
        if (c.name_ == name) return &c;
    }
    return nullptr;
}

const Arg* Command::find_arg(std::string_view id) const {
    for (const Arg& a : args_) {
        if (a.get_id() == id) return &a;
    }
    return nullptr;
}

const Command& help_subcommand() {
    // A function-local static is built once, on the first call, and lives to program end, so
    // callers may keep the reference.
    static const Command kHelp = Command("help")
                                     .about("Print this message or the help of the given subcommand(s)")
                                     .arg(Arg::positional("subcommand")
                                              .value_name("COMMAND")
                                              .multiple()
                                              .help("Print help for the subcommand(s)"));
    return kHelp;
}

}  // namespace cmdline
