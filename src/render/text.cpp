#include "render/text.h"

#include "unitext/code_points.h"
#include "unitext/text.h"

namespace vl::render {

void append_padded(std::string& out, std::string_view text, std::size_t width) {
    out.append(text);
    // Only as far as the width: a longer text needs no padding.
    const std::size_t chars = unitext::scalar_count(unitext::first_scalars(text, width));
    if (chars < width) out.append(width - chars, ' ');
}

std::string shown(std::string_view text) {
    return unitext::escape_controls(text);
}

std::string shown(const std::optional<std::string>& text, std::string_view fallback) {
    return text ? shown(*text) : std::string(fallback);
}

}  // namespace vl::render
