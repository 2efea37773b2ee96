// Laying out UTF-8 text in fixed-width columns.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vl::render {

// Appends text and then spaces up to width characters (scalar values, as
// unitext::scalar_count counts them); a text as long as the width or longer
// is written whole.
void append_padded(std::string& out, std::string_view text, std::size_t width);

// One line of a listing of names.
struct NamedRow {
    std::string_view name;
    std::string_view rest;
};

// A line per row, in the order given: two spaces, the name padded to as
// many characters as the longest name has bytes, two spaces and the rest.
// Counting bytes gives a name of multi-byte characters more room than it
// needs, never less.
std::string named_rows(std::span<const NamedRow> rows);

}  // namespace vl::render
