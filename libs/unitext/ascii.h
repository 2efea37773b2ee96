// The ASCII-only text rules: protocol and syntax words (HTTP header names,
// host names, number literals, search words) that are matched without
// regard to case in ASCII and byte for byte beyond it. Unicode-aware
// lower-casing is to_lower in lower_case.h.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace unitext {

constexpr bool is_ascii(char byte) {
    return static_cast<unsigned char>(byte) < 0x80;
}

inline bool is_ascii(std::string_view text) {
    return std::ranges::all_of(text, [](char byte) { return is_ascii(byte); });
}

// 'A'..'Z' to 'a'..'z'; every other byte as it is.
constexpr char ascii_lower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

inline std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& byte : out) byte = ascii_lower(byte);
    return out;
}

// Whether the two are the same once ASCII letters are lower-cased.
inline bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace unitext
