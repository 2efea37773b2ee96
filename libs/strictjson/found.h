// How the strict readers write the values they found and the kinds they
// expected into their messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace strictjson {

// A float with the fewest significant digits that read back as the same
// value: plainly (2.0, 0.00001, 1000000000000000.0) when its leading digit's
// power of ten lies in -5..15, else as 1e+16 or 1.5e-7.
std::string format_float(double value);

// A string between double quotes, with quotes, backslashes and the
// characters one cannot see written as escapes.
std::string quote_string(std::string_view text);

// The found-value texts of the messages.
std::string found_integer(std::uint64_t value);
std::string found_integer(std::int64_t value);
std::string found_float(double value);
std::string found_string(std::string_view text);  // kFoundStringPrefix, then the quoted text
inline constexpr std::string_view kFoundStringPrefix = "string ";
std::string found_bool(bool value);
inline constexpr std::string_view kFoundNull = "null";
inline constexpr std::string_view kFoundSequence = "sequence";
inline constexpr std::string_view kFoundMap = "map";

// The message templates shared by every strict reader.
std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);
std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);

// "struct Team", and "struct Team with 3 elements" for an array form that
// ended too early ("with 1 element" for a one-field record).
std::string struct_expected(std::string_view name);
std::string struct_with_elements(std::string_view name, std::size_t count);
inline constexpr std::string_view kFewerElements = "fewer elements in array";

}  // namespace strictjson
