#include "render/text.h"

#include "unitext/code_points.h"
#include "unitext/text.h"

namespace vl::render {

void append_padded(std::string& out, std::string_view text, std::size_t width) {
    const std::size_t from = out.size();
    append_shown(out, text);
    // Only as far as the width: a longer text needs no padding.
    const std::string_view written = std::string_view(out).substr(from);
    const std::size_t chars = unitext::scalar_count(unitext::first_scalars(written, width));
    if (chars < width) out.append(width - chars, ' ');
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
