/*
 * Lays out UTF-8 text in terminal columns and escapes control characters in outside text.
 * append_padded writes the escaped text, then counts the characters actually written, so an escape
 * counts as the characters it shows. named_rows sizes its column by name bytes but pads by
 * characters, and writes names unescaped. shown and append_shown pass straight to unitext's
 * escaper, and pad_from is the measuring step both padders share.
 */
#include "render/text.h"

#include <algorithm>

#include "unitext/code_points.h"
#include "unitext/text.h"

namespace vl::render {

namespace {

// Spaces after what `out` got from `from` on, up to `width` characters.
void pad_from(std::string& out, std::size_t from, std::size_t width) {
    // Only as far as the width: a longer text needs no padding.
    const std::string_view written = std::string_view(out).substr(from);
    const std::size_t chars = unitext::scalar_count(unitext::first_scalars(written, width));
    if (chars < width) out.append(width - chars, ' ');
}

}  // namespace

void append_padded(std::string& out, std::string_view text, std::size_t width) {
    const std::size_t from = out.size();
    append_shown(out, text);
    pad_from(out, from, width);
}

std::string named_rows(std::span<const NamedRow> rows) {
    std::size_t width = 0;
    // The width is in bytes: "éé" has four bytes, so its column is four characters wide, and
    // padding by characters then adds two spaces after it.
    for (const NamedRow& row : rows) width = std::max(width, row.name.size());
    std::string out;
    for (const NamedRow& row : rows) {
        out += "  ";
        const std::size_t from = out.size();
        out += row.name;
        pad_from(out, from, width);
        out += "  ";
        out += row.rest;
        out += '\n';
    }
    return out;
}

std::string shown(std::string_view text) {
    return unitext::escape_controls(text);
}

std::string shown(const std::optional<std::string>& text, std::string_view fallback) {
    return text ? shown(*text) : std::string(fallback);
}

void append_shown(std::string& out, std::string_view text) {
    unitext::append_escaped_controls(out, text);
}

}  // namespace vl::render
