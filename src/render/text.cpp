#include "render/text.h"

#include "unitext/code_points.h"

namespace vl::render {

void append_padded(std::string& out, std::string_view text, std::size_t width) {
    out.append(text);
    // Only as far as the width: a longer text needs no padding.
    const std::size_t chars = unitext::scalar_count(unitext::first_scalars(text, width));
    if (chars < width) out.append(width - chars, ' ');
}

}  // namespace vl::render
