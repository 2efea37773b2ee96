#include "render/text.h"

#include <algorithm>

#include "unitext/code_points.h"

namespace vl::render {

void append_padded(std::string& out, std::string_view text, std::size_t width) {
    out.append(text);
    // Only as far as the width: a longer text needs no padding.
    const std::size_t chars = unitext::scalar_count(unitext::first_scalars(text, width));
    if (chars < width) out.append(width - chars, ' ');
}

std::string named_rows(std::span<const NamedRow> rows) {
    std::size_t width = 0;
    for (const NamedRow& row : rows) width = std::max(width, row.name.size());
    std::string out;
    for (const NamedRow& row : rows) {
        out += "  ";
        append_padded(out, row.name, width);
        out += "  ";
        out += row.rest;
        out += '\n';
    }
    return out;
}

}  // namespace vl::render
