/*
 * Maps --format words to output formats by exact match against the shared name table, and wraps
 * that lookup as a custom value parser. The stored value is the matched name's position, and that
 * position is cast straight to OutputFormat, so the table's order must be the enum's order.
 */
#include "cli/output_format.h"

#include <string>
#include <vector>

namespace vl::cli {

namespace {

std::vector<std::string> names_as_strings() {
    return {kOutputFormatNames.begin(), kOutputFormatNames.end()};
}

std::expected<cmdline::Value, cmdline::ValueError> parse_as_value(const cmdline::Command& command,
                                                                  const cmdline::Arg& arg,
                                                                  std::string_view word) {
    auto format = parse_output_format(command, arg, word);
    if (!format) return std::unexpected(std::move(format.error()));
    // The parse result keeps the position as a plain size_t; for example, the third name in the
    // table is stored as 2.
    return cmdline::Value{static_cast<std::size_t>(*format)};
}

}  // namespace

const std::array<std::string_view, 5>& output_format_possible_values() {
    return kOutputFormatNames;
}

std::expected<OutputFormat, cmdline::ValueError> parse_output_format(const cmdline::Command&,
                                                                     const cmdline::Arg&,
                                                                     std::string_view word) {
    for (std::size_t i = 0; i < kOutputFormatNames.size(); ++i) {
        if (kOutputFormatNames[i] == word) return static_cast<OutputFormat>(i);
    }
    cmdline::ValueError error;
    // Only the kind differs between the two failures; both copy the word and every name, so the
    // message can show what was given and what is allowed.
    error.kind = word.empty() ? cmdline::ValueError::Kind::Empty : cmdline::ValueError::Kind::Invalid;
    error.value = std::string(word);
    error.possible_values = names_as_strings();
    return std::unexpected(std::move(error));
}

cmdline::ValueParser output_format_value_parser() {
    return cmdline::ValueParser::custom(names_as_strings(), &parse_as_value);
}

}  // namespace vl::cli
