// How a --format word becomes one of the output formats.
#pragma once

#include <array>
#include <expected>
#include <string_view>

#include "cmdline/command.h"
#include "records/output_format.h"

namespace vl::cli {

using records::kOutputFormatNames;
using records::output_format_at;
using records::output_format_name;
using records::OutputFormat;

// The five names in order, as help, errors and completion scripts show them.
const std::array<std::string_view, 5>& output_format_possible_values();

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
