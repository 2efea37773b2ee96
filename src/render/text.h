// Laying out UTF-8 text in fixed-width columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vl::render {

// Appends text and then spaces up to width characters (scalar values, as
// unitext::scalar_count counts them); a text as long as the width or longer
// is written whole.
void append_padded(std::string& out, std::string_view text, std::size_t width);

}  // namespace vl::render
