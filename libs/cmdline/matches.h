// The parse result: the chosen sub-command path and, at every level of it,
// each argument's values under the argument's id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/command.h"

namespace cmdline {

enum class ValueSource { Default, CommandLine };

// The values of one argument at one command level, in command-line order.
struct ArgMatch {
    std::string id;
    std::vector<std::string> texts;
    std::vector<Value> values;  // one per text, as the value parser read it
    std::size_t occurrences = 0;
    ValueSource source = ValueSource::CommandLine;
};

class Matches {
  public:
    struct Subcommand {
        std::string_view name;
        const Matches& matches;
    };

    Matches() = default;
    Matches(const Matches& other);
    Matches& operator=(const Matches& other);
    Matches(Matches&&) noexcept = default;
    Matches& operator=(Matches&&) noexcept = default;
    ~Matches() = default;

    // The chosen sub-command with its own result, or none.
    std::optional<Subcommand> subcommand() const;
    std::string_view subcommand_name() const { return sub_name_; }
    const Matches* subcommand_matches() const { return sub_.get(); }

    // Given on the command line or supplied by a default.
    bool contains(std::string_view id) const { return find(id) != nullptr; }
    // Given on the command line (or gathered from another level, for globals).
    bool given(std::string_view id) const;
    // A flag's value: true when given.
    bool get_flag(std::string_view id) const;
    // The first value's text.
    std::optional<std::string> get_one(std::string_view id) const;
    // Every value's text in order; empty when absent.
    std::vector<std::string> get_many(std::string_view id) const;
    // The first value as read by ValueParser::integer, float64, or one_of/custom.
    std::optional<std::int64_t> get_integer(std::string_view id) const;
    std::optional<double> get_float(std::string_view id) const;
    std::optional<std::size_t> get_index(std::string_view id) const;

    const ArgMatch* find(std::string_view id) const;
    const std::vector<ArgMatch>& args() const { return args_; }

    // Building, for the parser.
    ArgMatch& entry(std::string_view id);
    void set(ArgMatch match);
    void set_subcommand(std::string name, Matches matches);
    Matches* subcommand_matches_mut() { return sub_.get(); }

  private:
    std::vector<ArgMatch> args_;
    std::string sub_name_;
    std::unique_ptr<Matches> sub_;
};

}  // namespace cmdline
