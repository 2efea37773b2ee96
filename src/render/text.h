// Laying out UTF-8 text in fixed-width columns, and showing texts from
// outside the program (Linear's, lc's) in the formats meant for a terminal.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vl::render {

// Appends text as append_shown does, then spaces up to width characters
// (scalar values, as unitext::scalar_count counts them, so an escape counts
// as the characters it shows); a text as long as the width or longer is
// written whole.
void append_padded(std::string& out, std::string_view text, std::size_t width);

// One line of a listing of names.
struct NamedRow {
    std::string_view name;
    std::string_view rest;
};

// A line per row, in the order given: two spaces, the name padded to as
// many characters as the longest name has bytes, two spaces and the rest.
// Counting bytes gives a name of multi-byte characters more room than it
// needs, never less. Names and rests are the user's own (profile and alias
// names, what an alias stands for) and are written as they are stored.
std::string named_rows(std::span<const NamedRow> rows);

// A text from outside as a terminal should get it: anyone in a workspace can
// write a title or a name, and a control character in it must not start a
// terminal sequence (unitext::escape_controls). An absent text gives
// `fallback`, which is the program's own and stays as it is.
std::string shown(std::string_view text);
std::string shown(const std::optional<std::string>& text, std::string_view fallback);
void append_shown(std::string& out, std::string_view text);

}  // namespace vl::render
