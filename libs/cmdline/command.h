// Command-line definitions as data: commands, their arguments and how each
// argument's words become values. The parser (parser.h) reads a definition
// to parse words, and the help, version and error formatters read the same
// definition, so a command's shape is declared exactly once.
//
// Usage:
//
//   using cmdline::Arg;
//   using cmdline::Command;
//   using cmdline::ValueParser;
//
//   Command root = Command("tool")
//       .about("Does things")
//       .version("1.0.0")
//       .subcommand_required()
//       .help_when_bare()
//       .subcommand(Command("list")
//                       .about("List things")
//                       .group("List", {"team", "label", "all", "limit"})
//                       .arg(Arg::option("team").short_name('t'))         // --team <TEAM>
//                       .arg(Arg::option("label").short_name('l').repeated())
//                       .arg(Arg::flag("all"))                            // --all
//                       .arg(Arg::option("limit")
//                                .value_parser(ValueParser::integer(0, 4294967295))
//                                .default_value("50")))
//       .subcommand(Command("get").arg(Arg::positional("ids").required().multiple().help("Ids")))
//       .arg(Arg::option("format")
//                .global()
//                .value_parser(ValueParser::one_of({"table", "json"}))
//                .help("Output format"));
//
//   std::vector<std::string> words{"list", "--team", "X", "--limit", "5"};
//   auto parsed = cmdline::parse(root, words, {.display_name = "tool"});
//   if (!parsed) return print_and_exit(parsed.error());  // help, version or a usage error
//   if (auto sub = parsed->subcommand(); sub && sub->name == "list") {
//       std::optional<std::string> team = sub->matches.get_one("team");
//       std::vector<std::string> labels = sub->matches.get_many("label");
//       bool all = sub->matches.get_flag("all");
//       auto limit = static_cast<std::uint32_t>(*sub->matches.get_integer("limit"));
//       std::optional<std::size_t> format = parsed->get_index("format");  // 0 table, 1 json
//   }
//
// Setters return an rvalue reference to the object so that definitions chain;
// pass the chain straight to `arg`/`subcommand` or into a variable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cmdline {

class Arg;
class Command;

// A parsed value: the text itself, a whole number, a float, or the position
// of a possible value (choices and custom parsers with a fixed value list).
using Value = std::variant<std::string, std::int64_t, double, std::size_t>;

// Why a value parser refused a word. The parser turns it into the usage
// error with the argument's display form; the possible values, when there
// are any, give the list line and the "a similar value exists" tip.
struct ValueError {
    enum class Kind {
        Invalid,      // "invalid value '{value}' for '{arg}'" plus ": {reason}" when there is one
        Empty,        // "a value is required for '{arg}' but none was supplied"
        InvalidUtf8,  // "invalid UTF-8 was detected"
    };
    Kind kind = Kind::Invalid;
    std::string value;
    std::string reason;
    std::vector<std::string> possible_values;
};

// A parser of one word into a Value, for custom value types. It gets the
// command at which the word was given and the argument's definition.
using CustomParse = std::expected<Value, ValueError> (*)(const Command& command, const Arg& arg,
                                                         std::string_view word);

class ValueParser {
  public:
    enum class Kind { Text, Integer, Float, OneOf, Custom };

    // Any valid UTF-8 text, the empty text included.
    static ValueParser text();
    // An optional sign and decimal digits, read as a signed 64-bit integer and
    // then checked against min..=max. Value holds std::int64_t.
    static ValueParser integer(std::int64_t min, std::int64_t max);
    // A 64-bit float: optional sign, digits with an optional fraction and
    // exponent, or inf, infinity and nan in any case. Value holds double.
    static ValueParser float64();
    // One of the names, matched exactly and with case. Value holds the
    // position (std::size_t); an empty word is the missing-value error.
    static ValueParser one_of(std::vector<std::string> names);
    // A program-supplied reader; `possible_values` are shown in help.
    static ValueParser custom(std::vector<std::string> possible_values, CustomParse parse);

    std::expected<Value, ValueError> parse(const Command& command, const Arg& arg,
                                           std::string_view word) const;

    Kind kind() const { return kind_; }
    std::int64_t min() const { return min_; }
    std::int64_t max() const { return max_; }
    const std::vector<std::string>& possible_values() const { return possible_values_; }

  private:
    Kind kind_ = Kind::Text;
    std::int64_t min_ = 0;
    std::int64_t max_ = 0;
    std::vector<std::string> possible_values_;
    CustomParse custom_ = nullptr;
};

enum class ArgKind {
    Flag,      // an option without a value: true when present
    Value,     // exactly one value, at most once per command level
    Repeated,  // an option that may recur, one value each time
    Multiple,  // a positional taking one or more values
};

class Arg {
  public:
    // --id-with-hyphens, a boolean set by presence.
    static Arg flag(std::string id);
    // --id-with-hyphens <ID>, one value.
    static Arg option(std::string id);
    // <ID>, the next positional, one value.
    static Arg positional(std::string id);

    Arg&& short_name(char letter);
    Arg&& long_name(std::string name);  // "" leaves the option without a long form
    Arg&& value_name(std::string name);
    Arg&& help(std::string text);
    Arg&& required(bool yes = true);
    Arg&& default_value(std::string text);
    Arg&& value_parser(ValueParser parser);
    Arg&& repeated();  // option: may recur, one value each time
    Arg&& multiple();  // positional: one or more values
    Arg&& trailing();  // positional: from its first value on, takes every remaining word
    Arg&& allow_hyphen_values(bool yes = true);
    Arg&& global(bool yes = true);  // accepted by every command below, gathered by id
    Arg&& display_order(std::size_t order);

    const std::string& get_id() const { return id_; }
    char get_short() const { return short_; }  // '\0' when none
    const std::string& get_long() const { return long_; }
    const std::string& get_value_name() const { return value_name_; }
    const std::string& get_help() const { return help_; }
    bool is_required() const { return required_; }
    bool has_default() const { return has_default_; }
    const std::string& get_default() const { return default_; }
    const ValueParser& get_value_parser() const { return parser_; }
    ArgKind get_kind() const { return kind_; }
    bool is_positional() const { return positional_; }
    bool is_trailing() const { return trailing_; }
    bool allows_hyphen_values() const { return allow_hyphen_; }
    bool is_global() const { return global_; }
    bool takes_value() const { return kind_ != ArgKind::Flag; }
    bool has_display_order() const { return has_order_; }
    std::size_t get_display_order() const { return order_; }

    // The form used in messages: "--limit <LIMIT>", "--all", "-x <X>" for an
    // option without a long form, "<ID>" and "<IDS>..." for positionals.
    std::string display() const;

  private:
    std::string id_;
    std::string long_;
    std::string value_name_;
    std::string help_;
    std::string default_;
    ValueParser parser_;
    std::size_t order_ = 0;
    ArgKind kind_ = ArgKind::Value;
    char short_ = '\0';
    bool positional_ = false;
    bool required_ = false;
    bool has_default_ = false;
    bool trailing_ = false;
    bool allow_hyphen_ = false;
    bool global_ = false;
    bool has_order_ = false;
};

// A named set of argument ids. Groups are carried for completeness of the
// definition; they never constrain parsing.
struct ArgGroup {
    std::string name;
    std::vector<std::string> members;
};

class Command {
  public:
    explicit Command(std::string name);

    Command&& name(std::string name);
    Command&& about(std::string text);
    Command&& long_about(std::string text);  // shown by --help in place of about
    Command&& version(std::string text);     // adds -V/--version to this command
    Command&& subcommand_required(bool yes = true);
    // A bare call, with no word at all at this level, shows the short help
    // on standard error with status 2 instead of the missing-sub-command error.
    Command&& help_when_bare(bool yes = true);
    Command&& group(std::string name, std::vector<std::string> members);
    // Options and sub-commands share one display counter, in declaration
    // order, unless an argument brings its own display_order.
    Command&& arg(Arg&& arg);
    Command&& arg(const Arg& arg);
    Command&& subcommand(Command&& command);
    Command&& subcommand(const Command& command);
    Command&& next_display_order(std::size_t order);

    const std::string& get_name() const { return name_; }
    const std::string& get_about() const { return about_; }
    const std::string& get_long_about() const { return long_about_; }
    const std::string& get_version() const { return version_; }
    bool is_subcommand_required() const { return subcommand_required_; }
    bool is_help_when_bare() const { return help_when_bare_; }
    std::span<const Arg> get_args() const { return args_; }
    std::span<const Command> get_subcommands() const { return subcommands_; }
    std::span<const ArgGroup> get_groups() const { return groups_; }
    bool has_subcommands() const { return !subcommands_.empty(); }
    std::size_t get_display_order() const { return order_; }
    std::size_t get_next_display_order() const { return next_order_; }

    const Command* find_subcommand(std::string_view name) const;
    const Arg* find_arg(std::string_view id) const;

  private:
    std::string name_;
    std::string about_;
    std::string long_about_;
    std::string version_;
    std::vector<Arg> args_;
    std::vector<Command> subcommands_;
    std::vector<ArgGroup> groups_;
    std::size_t order_ = 0;
    std::size_t next_order_ = 0;
    bool subcommand_required_ = false;
    bool help_when_bare_ = false;
};

// The `help` sub-command that every command with sub-commands answers to,
// listed last. Completion generators include it where it applies.
const Command& help_subcommand();

}  // namespace cmdline
