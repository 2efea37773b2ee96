// The forgiving parse: turns loose argument words into one canonical command
// path and the words that belong to it, before the command-line parser sees
// them, or refuses with did-you-mean suggestions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forgiving/aliases_toml.h"

namespace vl::forgiving {

// Asks the alias knowledge graph for the canonical path that a phrase names:
// the joined words, the least score and the dominance ratio in; a candidate
// path or nothing out.
using GraphResolver = std::function<std::optional<std::string>(std::string_view text, double min_score,
                                                               double dominance_ratio)>;

struct ParsedCommand {
    std::vector<std::string> canonical;  // the words of the path found
    std::vector<std::string> rest;       // the words not consumed, untouched
    bool operator==(const ParsedCommand&) const = default;
};

struct UnknownCommand {
    std::string input;                     // every word, joined by single spaces
    std::vector<std::string> suggestions;  // at most three paths, nearest first
    bool operator==(const UnknownCommand&) const = default;
};

// Built once per run and only read afterwards. Words need not be UTF-8:
// matching is byte for byte, the graph and the refusal see a copy in which
// each ill-formed stretch is U+FFFD, and the words passed on in `rest` are
// untouched so that the command-line parser can refuse them itself.
struct ForgivingParser {
    std::vector<std::string> canonical_paths;
    GraphResolver alias_graph;  // empty when the graph could not be loaded
    AliasRegistry aliases;
    std::uint64_t max_distance = 2;
    double min_score = 0.3;
    double dominance_ratio = 1.5;

    // A parser over the given paths with the defaults, no graph and no aliases.
    static ForgivingParser with_paths(std::vector<std::string> paths);

    // `words` holds at least one word; an empty list is refused as unknown.
    std::expected<ParsedCommand, UnknownCommand> parse(std::span<const std::string> words) const;

    // The words of every path whose first word is `group`, in path order.
    std::vector<std::vector<std::string>> paths_in_group(std::string_view group) const;

    // (distance, path) for every path whose first word lies 1 to
    // `max_distance` edits from `word`, in path order.
    std::vector<std::pair<std::size_t, std::string>> suggestion_candidates(std::string_view word) const;

  private:
    std::optional<ParsedCommand> parse_aliases(std::span<const std::string> words) const;
    std::optional<ParsedCommand> parse_group(std::span<const std::string> words) const;
    std::optional<ParsedCommand> parse_graph(std::span<const std::string> words) const;
    UnknownCommand refuse(std::span<const std::string> words) const;
    bool is_canonical(std::string_view text) const;
};

// Levenshtein distance over Unicode scalar values, case-sensitive. Ill-formed
// UTF-8 counts one U+FFFD per ill-formed stretch.
std::size_t edit_distance(std::string_view a, std::string_view b);

// The refusal as written to standard error: the unknown-command line, then
// the did-you-mean lines when there are suggestions. The program name in the
// suggestions is always "vorrel-linear", whatever the process was called.
std::string unknown_command_lines(const UnknownCommand& unknown);

}  // namespace vl::forgiving
