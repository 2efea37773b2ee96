// Character-level helpers for laying out UTF-8 text in fixed-width columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vl::render {

// Number of characters (Unicode scalar values) in UTF-8 text. Each stretch
// of bytes that is not UTF-8 counts as one character.
std::size_t char_count(std::string_view text);

// The first n characters of text, or text unchanged when it has no more than
// n. Never splits a multi-byte sequence and adds no mark.
std::string truncate_chars(std::string_view text, std::size_t n);

// Appends text and then spaces up to width characters; a text as long as the
// width or longer is written whole.
void append_padded(std::string& out, std::string_view text, std::size_t width);

}  // namespace vl::render
