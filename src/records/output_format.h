// The values of --format. Below both the command line, which reads them, and
// the renderers, which write in them, so that neither depends on the other.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vl::records {

// Declared in the order of every list of names; the position is the value.
enum class OutputFormat { Table, Json, Ndjson, Markdown, JsonLd };

inline constexpr std::array<std::string_view, 5> kOutputFormatNames{"table", "json", "ndjson", "markdown",
                                                                    "json-ld"};

constexpr std::string_view output_format_name(OutputFormat format) {
    return kOutputFormatNames[static_cast<std::size_t>(format)];
}

// The format at a position of the list (what the parse result holds for
// --format), or none outside it.
constexpr std::optional<OutputFormat> output_format_at(std::size_t position) {
    if (position >= kOutputFormatNames.size()) return std::nullopt;
    return static_cast<OutputFormat>(position);
}

}  // namespace vl::records
