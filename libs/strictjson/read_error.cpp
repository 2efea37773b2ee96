/*
 * Formats read errors for display, optionally cutting the quoted input string out of the message.
 */
#include "strictjson/read_error.h"

namespace strictjson {

namespace {

std::string displayed(std::string message, std::size_t line, std::size_t column) {
    if (line == 0) return message;
    return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

}  // namespace

std::string ReadError::display() const {
    return displayed(message, line, column);
}

std::string ReadError::display_without_quoted_value() const {
    // An empty span, or one that reaches past the message, falls back to the full display.
    if (quoted_end <= quoted_begin || quoted_end > message.size()) return display();
    std::string kept = message.substr(0, quoted_begin);
    // Drops the space before the quote, so `string "ab", expected` becomes `string, expected`.
    if (kept.ends_with(' ')) kept.pop_back();
    return displayed(kept + message.substr(quoted_end), line, column);
}

}  // namespace strictjson
