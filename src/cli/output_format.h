// The values of --format and how a word becomes one.
#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <string_view>

#include "cmdline/command.h"

namespace vl::cli {

// Declared in the order of every list of names; the position is the value.
enum class OutputFormat { Table, Json, Ndjson, Markdown, JsonLd };

inline constexpr std::array<std::string_view, 5> kOutputFormatNames{"table", "json", "ndjson", "markdown",
                                                                    "json-ld"};

// The five names in order, as help, errors and completion scripts show them.
const std::array<std::string_view, 5>& output_format_possible_values();

std::string_view output_format_name(OutputFormat format);

// The format at a position of the list (what the parse result holds for
// --format), or none outside it.
std::optional<OutputFormat> output_format_at(std::size_t position);

// Reads one --format word: exact, case-sensitive. An empty word is the
// missing-value error and any other unknown word the invalid-value error,
// both carrying the five names for the list line and the tip.
std::expected<OutputFormat, cmdline::ValueError> parse_output_format(const cmdline::Command& command,
                                                                     const cmdline::Arg& arg,
                                                                     std::string_view word);

// The value parser to declare --format with; the parse result then holds the
// position of the format, read back with output_format_at.
cmdline::ValueParser output_format_value_parser();

}  // namespace vl::cli
