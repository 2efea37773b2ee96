/*
 * Turns loose argument words into one canonical path by trying three steps in order: the user's
 * aliases, then a group-word prefix match, then the alias graph. When all three fail, it builds a
 * refusal with up to three nearest paths. Each step reads only the parser's fields and returns
 * nothing instead of failing, so `parse` simply falls through to the next step. Matching compares
 * bytes; only the text sent to the graph and the refusal's input are made valid UTF-8. The free
 * `edit_distance` ranks suggestions, and `unknown_command_lines` formats the refusal.
 */
#include "forgiving/parser.h"

#include <algorithm>
#include <iterator>

#include "unitext/code_points.h"
#include "unitext/join.h"
#include "unitext/text.h"

namespace vl::forgiving {

namespace {

// The cap applies after sorting by distance, so candidates beyond the first three in that order
// are dropped.
constexpr std::size_t kMaxSuggestions = 3;

bool is_ascii_space(char c) {
    // Space plus the bytes 0x09 to 0x0D (tab through carriage return). A byte at or above 0x80 is
    // never a space here, so multi-byte UTF-8 stays inside its word.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Runs of whitespace separate words and empty pieces are dropped, so "issue  get " gives {"issue",
// "get"}.
std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && is_ascii_space(text[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && !is_ascii_space(text[pos])) ++pos;
        if (pos > start) words.emplace_back(text.substr(start, pos - start));
    }
    return words;
}

std::string_view first_word(std::string_view path) {
    const auto begin = std::find_if_not(path.begin(), path.end(), is_ascii_space);
    const auto end = std::find_if(begin, path.end(), is_ascii_space);
    // Text that is empty or all whitespace comes back unchanged rather than as an empty view.
    if (begin == end) return path;
    return {begin, end};
}

std::vector<std::string> tail(std::span<const std::string> words, std::size_t from) {
    // A start at or past the end gives an empty list instead of an out-of-range iterator.
    if (from >= words.size()) return {};
    return {words.begin() + static_cast<std::ptrdiff_t>(from), words.end()};
}

}  // namespace

ForgivingParser ForgivingParser::with_paths(std::vector<std::string> paths) {
    ForgivingParser parser;
    parser.canonical_paths = std::move(paths);
    return parser;
}

std::expected<ParsedCommand, UnknownCommand> ForgivingParser::parse(
    std::span<const std::string> words) const {
    // The later steps read words[0] without a check, so the empty list must be refused here.
    if (words.empty()) return std::unexpected(UnknownCommand{});
    // The order sets precedence: an alias that forms a path beats a group prefix, and the graph is
    // asked only when both fail.
    if (auto parsed = parse_aliases(words)) return *std::move(parsed);
    if (auto parsed = parse_group(words)) return *std::move(parsed);
    if (auto parsed = parse_graph(words)) return *std::move(parsed);
    return std::unexpected(refuse(words));
}

bool ForgivingParser::is_canonical(std::string_view text) const {
    // Exact byte comparison, so a path typed with extra spaces or different case is not canonical.
    return std::ranges::find(canonical_paths, text) != canonical_paths.end();
}

// Every word up to the point where a path forms goes through the registry,
// so an alias may stand for a group word, a sub-command word or a whole path.
std::optional<ParsedCommand> ForgivingParser::parse_aliases(std::span<const std::string> words) const {
    // No joined text longer than the longest path, in bytes, can equal a path.
    std::size_t longest = 0;
    for (const std::string& path : canonical_paths) longest = std::max(longest, path.size());

    std::vector<std::string> gathered;
    std::string joined;
    for (std::size_t consumed = 0; consumed < words.size();) {
        const std::string& word = words[consumed];
        const auto alias = aliases.find(word);
        // A word without an alias stands for itself, as a one-word span over the caller's own
        // string.
        const std::span<const std::string> replacement = alias != aliases.end()
                                                             ? std::span<const std::string>(alias->second)
                                                             : std::span<const std::string>(&word, 1);
        // An alias with no segments ends the whole alias step, and the group step then sees the
        // original words.
        if (replacement.empty()) return std::nullopt;
        for (const std::string& segment : replacement) {
            if (!gathered.empty()) joined += ' ';
            joined += segment;
            // The joined text only grows, so once it outruns every path none
            // can form any more; stopping here, even inside one alias's
            // words, keeps a huge word list or alias cheap.
            if (joined.size() > longest) return std::nullopt;
            gathered.push_back(segment);
        }
        ++consumed;
        // The check runs only after a word's whole expansion is taken, and the first match wins.
        // With alias il -> [issue, list], the words {il, --team, x} give canonical {issue, list}
        // and rest {--team, x}.
        if (is_canonical(joined)) return ParsedCommand{std::move(gathered), tail(words, consumed)};
    }
    return std::nullopt;
}

std::optional<ParsedCommand> ForgivingParser::parse_group(std::span<const std::string> words) const {
    const std::string_view t0 = words[0];
    std::optional<std::string_view> group;
    for (const std::string& path : canonical_paths) {
        const std::string_view candidate = first_word(path);
        // Either word may be a prefix of the other, so "iss" and "issues" both pick the group
        // "issue".
        if (!t0.starts_with(candidate) && !candidate.starts_with(t0)) continue;
        // Two different groups fitting makes the word ambiguous and the step gives up; for example
        // "co" fits comment, completions and context.
        if (group && *group != candidate) return std::nullopt;
        group = candidate;
    }
    // A group word alone names no leaf here; a one-word leaf such as "init" only matches exactly
    // in the alias step.
    if (!group || words.size() < 2) return std::nullopt;

    const std::vector<std::vector<std::string>> group_paths = paths_in_group(*group);
    for (const std::vector<std::string>& path : group_paths) {
        // Every word after the first must match and the counts must be equal, so nothing is left
        // over. words[0] is not compared, which lets {iss, get} become {issue, get}.
        if (path.size() == words.size() && std::equal(path.begin() + 1, path.end(), words.begin() + 1)) {
            return ParsedCommand{path, {}};
        }
    }
    for (const std::vector<std::string>& path : group_paths) {
        // Otherwise the second word may abbreviate a two-word path, and the first such path in
        // path order wins. {issue, l, --team} gives {issue, list} with rest {--team}.
        if (path.size() == 2 && path[1].starts_with(words[1])) return ParsedCommand{path, tail(words, 2)};
    }
    return std::nullopt;
}

// A recognised phrase consumes every word: options given along with it are
// not passed on.
std::optional<ParsedCommand> ForgivingParser::parse_graph(std::span<const std::string> words) const {
    if (!alias_graph) return std::nullopt;
    const std::optional<std::string> path =
        alias_graph(unitext::to_valid_utf8(unitext::join(words, " ")), min_score, dominance_ratio);
    // An answer that is not one of this parser's paths is dropped, so the graph cannot bring in a
    // command the table lacks.
    if (!path || !is_canonical(*path)) return std::nullopt;
    return ParsedCommand{split_words(*path), {}};
}

UnknownCommand ForgivingParser::refuse(std::span<const std::string> words) const {
    // Only the first word is compared, against each path's first word, so every path of a near
    // group becomes a candidate.
    auto candidates = suggestion_candidates(words[0]);
    // The stable sort keeps path order among equal distances. With the built-in paths, "isue" is
    // one edit from "issue", so the first three issue paths are kept: issue list, issue get, issue
    // create.
    std::ranges::stable_sort(candidates, {}, &std::pair<std::size_t, std::string>::first);
    UnknownCommand unknown{unitext::to_valid_utf8(unitext::join(words, " ")), {}};
    for (auto& candidate : candidates) {
        if (unknown.suggestions.size() == kMaxSuggestions) break;
        unknown.suggestions.push_back(std::move(candidate.second));
    }
    return unknown;
}

std::vector<std::vector<std::string>> ForgivingParser::paths_in_group(std::string_view group) const {
    std::vector<std::vector<std::string>> paths;
    for (const std::string& path : canonical_paths) {
        if (first_word(path) == group) paths.push_back(split_words(path));
    }
    return paths;
}

std::vector<std::pair<std::size_t, std::string>> ForgivingParser::suggestion_candidates(
    std::string_view word) const {
    const std::size_t word_length = unitext::scalar_count(word);
    std::vector<std::pair<std::size_t, std::string>> candidates;
    for (const std::string& path : canonical_paths) {
        const std::string_view first = first_word(path);
        // The distance is at least the difference in length; skipping early
        // keeps a very long word from costing a full distance per path.
        const std::size_t first_length = unitext::scalar_count(first);
        const std::size_t gap =
            word_length > first_length ? word_length - first_length : first_length - word_length;
        if (gap > max_distance) continue;
        const std::size_t distance = edit_distance(word, first);
        // Distance 0 is excluded, so a word that already equals a group word gets no suggestions
        // from that group.
        if (distance >= 1 && distance <= max_distance) candidates.emplace_back(distance, path);
    }
    return candidates;
}

// Two rows of the standard table: after row i, previous[j] is the distance between the first i
// scalars of a and the first j scalars of b. The final swap leaves the last row in previous. An
// empty a gives b's length, and "isue" against "issue" gives 1.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    const std::u32string left = unitext::decode_lossy(a);
    const std::u32string right = unitext::decode_lossy(b);
    std::vector<std::size_t> previous(right.size() + 1);
    std::vector<std::size_t> current(right.size() + 1);
    for (std::size_t j = 0; j <= right.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= left.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= right.size(); ++j) {
            // The three choices are deletion, insertion and substitution, and a substitution is
            // free when the scalars are equal.
            const std::size_t substitution = previous[j - 1] + (left[i - 1] == right[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[right.size()];
}

std::string unknown_command_lines(const UnknownCommand& unknown) {
    // The input is quoted as given, with no escaping.
    std::string text = "error: unknown command '" + unknown.input + "'\n";
    if (!unknown.suggestions.empty()) text += "  did you mean:\n";
    for (const std::string& path : unknown.suggestions) text += "    vorrel-linear " + path + "\n";
    return text;
}

}  // namespace vl::forgiving
